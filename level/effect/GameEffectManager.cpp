/*
 * Shows the level's visual effects on request and reuses their objects through one queue per kind.
 * A request takes the longest-resting effect or builds a new one from its template, then positions
 * and shows it; when the effect hides, its release callback puts it back in the queue. The warning
 * and the swap marker are single objects outside the pools. Hints, detergent containers and colour
 * mixers are also remembered while shown, because the board ends them later. Where a caller waits
 * for a completion, a failed build completes at once, so the level does not hang.
 */
#include "level/effect/GameEffectManager.h"

#include "board/Board.h"
#include "platform/core/Log.h"
#include "platform/engine/Templates.h"
#include "platform/render/Layers.h"
#include "shell/sound/SoundManager.h"
#include "shell/util/ShakeManager.h"
#include "shell/util/Utility.h"

namespace mw {

// ---------------------------------------------------------------------------------------------------
// Pools

void GameEffectManager::ReportMissing(const std::string& templateId, const char* why) {
    // The insert succeeds only the first time an id is seen, so a template that is requested on
    // every pop logs one error and not hundreds. A second reason for the same id is not reported
    // either.
    if (_reportedMissing.insert(templateId).second)
        log::Error("GameEffectManager: template \"" + templateId + "\" " + why + "; its effects are skipped");
}

// Makes one effect under the manager's object, or returns null after reporting why. The new effect
// is not in the queue yet: it belongs to the caller until its first Hide. With a null pool no
// callback is set, so Hide merely deactivates the effect, which is what the single warning and
// marker need.
template <class T>
T* GameEffectManager::CreateGameEffect(GameEffectPool<T>* pool, const std::string& templateId) {
    if (templateId.empty() || !Templates::Has(templateId)) {
        ReportMissing(templateId, "is not registered");
        return nullptr;
    }
    GameObject* go = Templates::Instantiate(templateId, gameObject());
    T* effect = go ? go->GetComponent<T>() : nullptr;
    if (!effect) {
        // The template built something without a T on it. The object would otherwise stay under
        // the manager with nothing pointing to it.
        if (go) DestroyImmediate(go);
        ReportMissing(templateId, "builds no effect of its kind");
        return nullptr;
    }
    if (pool) {
        ++pool->made;
        // The callback lives inside the effect, so it holds a checked reference and not a bare
        // `this`: an effect that hides after the manager is gone then finds null and does nothing.
        Ref<GameEffectManager> self(this);
        effect->AddReleaseCallback(
            [self](GameEffectPool<T>* p, T* e) {
                if (GameEffectManager* m = self.get()) m->OnCompleteUse(p, e);
            },
            pool);
    }
    return effect;
}

// References whose effect has been destroyed are dropped on the way, for instance a burst that
// went with its block. MarkTaken matters even before Show: while the flag says "in pool", Hide
// would return early and the effect would never be queued again. An empty queue grows the pool by
// one.
template <class T>
T* GameEffectManager::GetGameEffectAtPool(GameEffectPool<T>& pool, const std::string& templateId) {
    while (!pool.queue.empty()) {
        Ref<T> front = pool.queue.front();
        pool.queue.pop_front();
        if (T* effect = front.get()) {
            effect->MarkTaken();
            return effect;
        }
    }
    return CreateGameEffect(&pool, templateId);
}

// Hide is what fills the queue: it runs the release callback, which ends in OnCompleteUse.
template <class T>
void GameEffectManager::CreatePoolForCount(GameEffectPool<T>& pool, const std::string& templateId, size_t nCount) {
    for (size_t i = 0; i < nCount; ++i) {
        T* effect = CreateGameEffect(&pool, templateId);
        // The same id would fail again on each further round, so the first failure ends the loop.
        if (!effect) return;
        effect->Hide();
    }
}

// Reached through the release callback from GameEffectBase::Hide, whose in-pool flag keeps an
// effect from being queued twice. Adding to the back and taking from the front gives each effect
// the longest rest.
template <class T>
void GameEffectManager::OnCompleteUse(GameEffectPool<T>* pool, T* effect) {
    if (!pool || !effect) return;
    // A burst that played on a block comes home, so that it does not go with the block's object.
    Transform* home = transform();
    if (effect->transform()->parent() != home) effect->transform()->SetParent(home, false);
    pool->queue.emplace_back(effect);
}

// Builds the common kinds ahead, so that their first use in a level does not have to instantiate
// them. Kinds not listed here, such as the shuffle, the colour mixer, the goods and the combined
// specials, start with an empty pool and are built on their first request.
void GameEffectManager::PellmoorAwake() {
    SingletonForSceneObject::PellmoorAwake();
    CreatePoolForCount(_queueBlockPool, templateBlock, BLOCK_COUNT);
    CreatePoolForCount(_queueSpecialLinePool, templateSpecialLine, SPECIAL_LINE_COUNT);
    CreatePoolForCount(_queueSpecialRangePool, templateSpecialRange, SPECIAL_RANGE_COUNT);
    CreatePoolForCount(_queueCreateSpecialPool, templateCreateSpecial, CREATE_SPECIAL_COUNT);
    CreatePoolForCount(_queueCollectPool, templateCollect, COLLECT_COUNT);
    CreatePoolForCount(_queueHintPool, templateHint, HINT_COUNT);
    if (GameEffectWarning* w = CreateGameEffect<GameEffectWarning>(nullptr, templateWarning)) {
        _warning = Ref<GameEffectWarning>(w);
        w->Hide();
    }
    if (GameEffectChangePlace* marker = CreateGameEffect<GameEffectChangePlace>(nullptr, templatePlaceTargeted)) {
        _placeTargeted = Ref<GameEffectChangePlace>(marker);
        // Above the dim of the item popup.
        Utility::SetLayerObjAndChild(marker->gameObject(), render::LayerMask::NameToLayer("Highlight"));
        marker->Hide();
    }
}

// ---------------------------------------------------------------------------------------------------
// The board

void GameEffectManager::ShowCreateSpecial(int32_t nBlockType, E_MapData eMapData, const Vector3& from, const Vector3& to) {
    if (GameEffectBlock* e = GetGameEffectAtPool(_queueBlockPool, templateBlock)) e->ShowCreateSpecial(nBlockType, eMapData, from, to);
}

// The burst is hung on the given transform so that it moves with it; OnCompleteUse brings it back
// under the manager when it hides. The second argument is not used.
void GameEffectManager::ShowCreateSpecial(Transform* transParent, const Vector3&) {
    if (!transParent) return;
    GameEffectCreateSpecial* e = GetGameEffectAtPool(_queueCreateSpecialPool, templateCreateSpecial);
    if (!e) return;
    e->transform()->SetParent(transParent, false);
    e->transform()->SetLocalPosition(0, 0, 0);
    e->Show();
}

// The position is set before Show, so the hint does not appear for a moment where it was last
// used. The effect may still be listed from an earlier showing if it went back to the pool on its
// own, hence the search before adding: each effect is listed at most once.
void GameEffectManager::ShowHint(const Vector3& position) {
    GameEffectHint* e = GetGameEffectAtPool(_queueHintPool, templateHint);
    if (!e) return;
    e->cachedTransform()->SetPosition(position);
    e->Show();
    for (const Ref<GameEffectHint>& r : _listHint)
        if (r.get() == e) return;
    _listHint.emplace_back(e);
}

// The list is emptied before the first Hide, so the member is already clean if hiding leads back
// into the manager.
void GameEffectManager::HideHint() {
    std::vector<Ref<GameEffectHint>> shown = std::move(_listHint);
    _listHint.clear();
    for (const Ref<GameEffectHint>& r : shown)
        if (GameEffectHint* e = r.get()) e->Hide();
}

void GameEffectManager::ShowShuffle() {
    if (GameEffectShuffle* e = GetGameEffectAtPool(_queueShufflePool, templateShuffle)) e->Show();
}

// The bonus states are checked before bShow, so during them a request to hide is ignored just like
// one to show. Music, sound and banner are independent: a missing warning template still leaves
// the hurry music and sound playing.
void GameEffectManager::ShowWarning(bool bShow) {
    Board* board = Board::TryGet();
    if (board) {
        const Board::E_GameState state = board->eGameState();
        if (state == Board::E_GameState::BONUS_START || state == Board::E_GameState::BONUS_END) return;
    }
    GameEffectWarning* w = _warning.get();
    if (!bShow) {
        if (w) w->Hide();
        return;
    }
    if (board) {
        SoundManager* sound = SoundManager::TryGet();
        // Each of the two level tracks has its own hurry version. With any other track the music
        // stays as it is.
        if (sound && board->eBGM() == static_cast<int32_t>(E_BGM::zib_bgm_ingame_1)) sound->bgm()->Play(E_BGM::zib_bgm_ingame_hurry);
        if (sound && board->eBGM() == static_cast<int32_t>(E_BGM::zib_bgm_ingame_2)) sound->bgm()->Play(E_BGM::zib_bgm_ingame_hurry_2);
    }
    PlaySFX(E_SFX::zib_sfx_ingame_hurry);
    // Picks the banner: moves or time. Without a board the moves banner is shown.
    const bool moveMission = !board || board->services().limit->IsMoveMission();
    if (w) w->Show(moveMission);
}

bool GameEffectManager::IsShowWarning() const {
    GameEffectWarning* w = _warning.get();
    return w && w->IsShowInHierachy();
}

// Tells the board whether a tap completes a swap. Tapping A with nothing marked marks A and
// returns false; tapping B next hides the marker and returns true; tapping A again instead hides
// it and returns false, which cancels the choice. A null block or a missing marker gives false and
// changes nothing.
bool GameEffectManager::ShowChangePlaceTargeted(Block* block) {
    GameEffectChangePlace* marker = _placeTargeted.get();
    if (!marker || !block) return false;
    // A marked block that is gone leaves nothing to swap with: the tap marks afresh.
    if (marker->IsShowSelf() && !marker->marked()) marker->Hide();
    if (marker->IsShowSelf()) {
        const bool same = marker->IsSame(block);
        marker->Hide();
        // Another block: the swap goes ahead between the marked one (kept as `block`) and this one.
        return !same;
    }
    PlaySFX(E_SFX::zib_sfx_obstable_bubble_pop);
    marker->SetData(block);
    marker->Show();
    return false;
}

void GameEffectManager::HideChangePlaceTargeted() {
    if (GameEffectChangePlace* marker = _placeTargeted.get()) marker->Hide();
}

void GameEffectManager::ShowInGameItem(int32_t eType, Block*) {
    log::Warning("GameEffectManager.ShowInGameItem: the in-level item " + std::to_string(eType) + " has no effect yet");
}

// ---------------------------------------------------------------------------------------------------
// The obstacles

void GameEffectManager::ShowDetergentContainer(const Vector3& position) {
    // Tracked in the same way as the hints: listed once, and hidden together by
    // HideAllDetergentContainer.
    GameEffectDetergentContainer* e = GetGameEffectAtPool(_queueDetergentContainerPool, templateDetergentContainer);
    if (!e) return;
    e->Show(position.x, position.y, position.z);
    for (const Ref<GameEffectDetergentContainer>& r : _listDetergentContainer)
        if (r.get() == e) return;
    _listDetergentContainer.emplace_back(e);
}

void GameEffectManager::HideAllDetergentContainer() {
    std::vector<Ref<GameEffectDetergentContainer>> shown = std::move(_listDetergentContainer);
    _listDetergentContainer.clear();
    for (const Ref<GameEffectDetergentContainer>& r : shown)
        if (GameEffectDetergentContainer* e = r.get()) e->Hide();
}

void GameEffectManager::MatchingBomb(const Vector3& position) {
    GameEffectMatchingBomb* e = GetGameEffectAtPool(_queueMatchingBombPool, templateMatchingBomb);
    if (!e) return;
    e->cachedTransform()->SetPosition(position);
    e->Show();
}

// ---------------------------------------------------------------------------------------------------
// The specials

void GameEffectManager::ShowSpecialLine(const Vector3& position, Block::E_Special eSpecial, int32_t nColumnReverse) {
    if (GameEffectSpecialLine* e = GetGameEffectAtPool(_queueSpecialLinePool, templateSpecialLine)) {
        e->Show(position.x, position.y, eSpecial, nColumnReverse);
        // A kind it refuses shows nothing; the effect goes straight back.
        if (!e->IsShowSelf() && !e->isInPool()) {
            e->Hide();
            return;
        }
        Board* board = Board::TryGet();
        // An empty board has no corner cells; the size minus one would ask for the position of
        // cell -1.
        if (board && board->sizeRow() > 0 && board->sizeColumn() > 0) {
            const Vector3 first = board->GetBoardPosition(0, 0);
            const Vector3 last = board->GetBoardPosition(board->sizeRow() - 1, board->sizeColumn() - 1);
            // Two opposite corner cells give both extents: a row line spans their x values, a
            // column line their y values. On a board of 9 by 9 these are the cells (0, 0) and (8,
            // 8).
            if (eSpecial == Block::E_Special::LINE_WIDTH) e->FitToLine(first.x, last.x);
            else e->FitToLine(first.y, last.y);
        }
    }
}

void GameEffectManager::ShowSpecialRange(const Vector3& position) {
    if (GameEffectSpecialRange* e = GetGameEffectAtPool(_queueSpecialRangePool, templateSpecialRange)) e->Show(position.x, position.y);
}

// The caller gets a number and not a pointer, because the effect is pooled and may later serve
// another request. It passes that number to EndColor when the mixer should finish; 0 means that no
// effect could be made.
int32_t GameEffectManager::ShowSpecialColor(const Vector3& position, int32_t nBlockType) {
    GameEffectSpecialColor* e = GetGameEffectAtPool(_queueSpecialColorPool, templateSpecialColor);
    if (!e) return 0;
    e->ShowColor(position.x, position.y, nBlockType);
    const int32_t id = _nNextSpecialColor++;
    if (_nNextSpecialColor <= 0) _nNextSpecialColor = 1;
    _dicSpecialColor[id] = Ref<GameEffectSpecialColor>(e);
    return id;
}

// The entry is erased before the effect is told to end, so a second call with the same number
// finds nothing. Unknown numbers are ignored.
void GameEffectManager::EndColor(int32_t nEffect) {
    auto it = _dicSpecialColor.find(nEffect);
    if (it == _dicSpecialColor.end()) return;
    GameEffectSpecialColor* e = it->second.get();
    _dicSpecialColor.erase(it);
    if (e) e->EndColor();
}

GameEffectSpecialColor* GameEffectManager::specialColor(int32_t nEffect) const {
    auto it = _dicSpecialColor.find(nEffect);
    return it == _dicSpecialColor.end() ? nullptr : it->second.get();
}

// The start point is read from the block during the call; the flight gets positions and keeps no
// hold on the block.
void GameEffectManager::ShowBlockSpecialColor(int32_t nBlockType, E_MapData eMapData, Block* block, const Vector3& target,
                                              float nZ) {
    if (!block) return;
    if (GameEffectBlock* e = GetGameEffectAtPool(_queueBlockPool, templateBlock))
        e->ShowBlockSpecialColor(nBlockType, eMapData, block->GetPosition(), target, nZ);
}

void GameEffectManager::ShowBlockSpecialColorCombine(int32_t nBlockType, Block::E_Special eSpecial, const Vector2& from,
                                                     const Vector3& target, DelegateCompleteMove callback,
                                                     Block* blockAround, float nZ) {
    GameEffectBlock* e = GetGameEffectAtPool(_queueBlockPool, templateBlock);
    if (!e) {
        // The board counts the landings: without a copy it lands at once.
        if (callback) callback(blockAround, eSpecial);
        return;
    }
    e->ShowBlockSpecialColorCombine(nBlockType, eSpecial, from, target, std::move(callback), blockAround, nZ);
}

void GameEffectManager::ShowSpecialMix(int32_t nBlockType, E_MapData eMapData, Block::E_Special eSpecial,
                                       const Vector3& from, const Vector3& to) {
    if (GameEffectBlock* e = GetGameEffectAtPool(_queueBlockPool, templateBlock)) e->ShowSpecialMix(nBlockType, eMapData, eSpecial, from, to);
}

void GameEffectManager::ShowSpecialRangexLine(const Vector3& position, bool bHorizontal) {
    if (GameEffectSpecialRangexLine* e = GetGameEffectAtPool(_queueSpecialRangexLinePool, templateSpecialRangexLine))
        e->Show(position.x, position.y, bHorizontal);
}

void GameEffectManager::ShowSpecialRangexRange(const Vector3& position) {
    if (GameEffectSpecialRangexRange* e = GetGameEffectAtPool(_queueSpecialRangexRangePool, templateSpecialRangexRange))
        e->Show(position.x, position.y);
}

// Shares the mixer's pool with ShowSpecialColor but records no number, so EndColor cannot reach
// this one and it has to finish by itself.
void GameEffectManager::ShowBlockSpecialColorXColor(const Vector3& position) {
    if (GameEffectSpecialColor* e = GetGameEffectAtPool(_queueSpecialColorPool, templateSpecialColor))
        e->ShowColorXColor(position.x, position.y);
}

void GameEffectManager::ShowCollect(const Vector3& position) {
    if (GameEffectCollect* e = GetGameEffectAtPool(_queueCollectPool, templateCollect)) e->ShowCollect(position.x, position.y);
}

// The targets are registered again on every shake, and those already destroyed are skipped.
void GameEffectManager::ShakeScreen() {
    ShakeManager* shake = ShakeManager::Instance();
    if (!shake) return;
    for (const Ref<Transform>& r : shakeTargets)
        if (Transform* t = r.get()) shake->Regist(t);
    shake->Shake(2000000, 5, 0.04f);
}

void GameEffectManager::StopShake() {
    if (ShakeManager* shake = ShakeManager::TryGet()) shake->Stop();
}

// ---------------------------------------------------------------------------------------------------
// The goals and the top goods bar

Routine GameEffectManager::ShowCollectSpriteRoutine(Vector3 from, Vector3 target, E_MapData eMapData,
                                                    E_MapData eMapDataModified, float delay,
                                                    std::function<void()> onArrive) {
    // The points are taken by value, since the routine outlives the caller's references. The
    // second call passes a delay of 0, so it goes straight to the flight and does not wait again.
    co_await WaitForSeconds{delay};
    ShowCollectSprite(from, target, eMapData, eMapDataModified, 0.0f, std::move(onArrive));
}

// onArrive is handed on exactly once on each path: to the delayed routine, to the flying piece, or
// called directly when no piece could be made. A direct call runs before this function returns, so
// callers must have their counting set up beforehand.
void GameEffectManager::ShowCollectSprite(const Vector3& from, const Vector3& target, E_MapData eMapData,
                                          E_MapData eMapDataModified, float nCollectEffectDelay,
                                          std::function<void()> onArrive) {
    if (nCollectEffectDelay > 0.0f) {
        if (gameObject()->activeInHierarchy()) {
            StartRoutine(ShowCollectSpriteRoutine(from, target, eMapData, eMapDataModified, nCollectEffectDelay,
                                                  std::move(onArrive)));
            return;
        }
        // No routine runs on a hidden object: the piece flies now rather than never.
    }
    GameEffectCollect* e = GetGameEffectAtPool(_queueCollectPool, templateCollect);
    if (!e) {
        // The goal panel counts on arrival: without a piece it arrives at once.
        if (onArrive) onArrive();
        return;
    }
    e->ShowCollectSprite(from.x, from.y, target.x, target.y, eMapData, eMapDataModified, std::move(onArrive));
}

// onComplete may run inside this call when no effect can be made. The start has no depth of its
// own, so the effect is placed at z 0.
void GameEffectManager::ShowGoods(TopGoodsUI::E_Type eType, const Vector2& from, const Vector3& target,
                                  std::function<void()> onComplete) {
    GameEffectGoods* e = GetGameEffectAtPool(_queueGoodsPool, templateGoods);
    if (!e) {
        if (onComplete) onComplete();
        return;
    }
    e->cachedTransform()->SetPosition(Vector3{from.x, from.y, 0});
    e->Show(eType, from.x, from.y, target, std::move(onComplete));
}

}  // namespace mw
