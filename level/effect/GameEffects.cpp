/*
 * Drives the animated pictures over the board: flying block copies, goal pieces and goods icons,
 * the bursts of the specials, the bottle, the warning and the swap marker. A show usually calls
 * use.Next(), then GameEffectBase::Show(), puts the children and the transform back into a
 * starting state, and starts a tween, an animator state or a particle system. The end callback is
 * wrapped by SameUse after use.Next(), which ties it to the use just begun and not to the one
 * before. Where the player for the ending is absent, the callback is called directly, so the
 * effect still hides and its caller is still told.
 */
#include "level/effect/GameEffects.h"

#include <algorithm>

#include "board/ChildObjectPool.h"
#include "board/Tile.h"
#include "board/obstacle/BlockObstacles.h"
#include "board/obstacle/TileLayers.h"
#include "data/GameConfig.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/render/Layers.h"
#include "platform/tween/TweenTargets.h"
#include "shell/anim/AnimationPlayer.h"
#include "shell/sound/SoundManager.h"
#include "shell/util/Utility.h"
#include "ui/common/CommonResource.h"

namespace mw {

namespace {

// Both bounds are excluded: a code equal to BASE_BLOCKS_ELEMENT_MIN or BASE_BLOCKS_ELEMENT_MAX is
// not food, and PlainFlight then draws it as a goal sprite.
bool IsFoodCode(E_MapData code) {
    const int32_t c = ToInt(code);
    return c > ToInt(E_MapData::BASE_BLOCKS_ELEMENT_MIN) && c < ToInt(E_MapData::BASE_BLOCKS_ELEMENT_MAX);
}

// Accepts null, so children that a template leaves unset need no check at the call, and does
// nothing when the object already has the wanted state.
void SetActive(GameObject* go, bool on) {
    if (go && go->activeSelf() != on) go->SetActive(on);
}

void PutOnLayer(GameObject* go, int32_t layer) {
    if (go) Utility::SetLayerObjAndChild(go, layer);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Block copies

void GameEffectBlock::Show(int32_t nBlockType, const Vector3& position, E_MapData eMapData) {
    // Begun before anything else, so that callbacks wrapped later in this show belong to the new
    // use.
    use.Next();
    GameEffectBase::Show();
    // The copy from the previous use is passed in and replaced by the result, so one effect holds
    // one copy. The result is tested for null before each use.
    _block = Block::CreateBlock(nBlockType, 0.75f, _block, cachedTransform(), position, eMapData,
                                GameConfig::CAMERA_GAME_EFFECT_LAYER);
    // The copy may come from a ShowSpecialMix, which switches this effect on, so each show starts
    // with it off.
    if (_block) _block->SetActiceMixReadyEffect(false);
}

// The special sprite goes on last, because the plain Show is what creates the block copy and sets
// its data.
void GameEffectBlock::Show(int32_t nBlockType, const Vector3& position, E_MapData eMapData, Block::E_Special eSpecial) {
    Show(nBlockType, position, eMapData);
    if (_block) _block->SetSpecialSprite(eSpecial);
}

// Flies in a straight line and hides on landing. InBack first pulls slightly away from the target.
// The earlier tween is killed so that two movements do not pull at the same transform.
void GameEffectBlock::Move(const Vector3& target, float seconds) {
    tween::Kill(cachedTransform());
    tween::Move(cachedTransform(), target, seconds)
        .SetEase(tween::Ease::InBack)
        .OnComplete(SameUse(this, [](GameEffectBlock* e) { e->Hide(); }));
}

// Flies along an arc and reports the landing through onEnd. It does not hide the copy itself, so
// onEnd has to do that.
void GameEffectBlock::ShowMove(float startX, float startY, float targetX, float targetY, std::function<void()> onEnd,
                               float startZ, float middleZ, float endZ) {
    // The middle point lies halfway in x and at the higher of the two heights. From (0, 100) to
    // (200, 40) it is (100, 100), so the copy keeps its height at first and then drops.
    _vecPath = {Vector3{startX, startY, startZ},
                Vector3{(targetX - startX) * 0.5f + startX, std::max(startY, targetY), middleZ},
                Vector3{targetX, targetY, endZ}};
    Transform* t = cachedTransform();
    tween::Kill(t);
    t->SetPosition(_vecPath[0]);
    // The path is given only the last two points, since the transform already stands on the first.
    tween::Path(t, {_vecPath[1], _vecPath[2]}, FLIGHT_SECONDS, 10)
        .SetEase(tween::Ease::InOutQuart)
        .OnComplete(SameUse(this, [onEnd = std::move(onEnd)](GameEffectBlock*) {
            if (onEnd) onEnd();
        }));
}

// Depth is flattened to 0 at both ends, whatever z the caller passes; ShowSpecialMix keeps the z
// it is given.
void GameEffectBlock::ShowCreateSpecial(int32_t nBlockType, E_MapData eMapData, const Vector3& from, const Vector3& to) {
    Show(nBlockType, Vector3{from.x, from.y, 0.0f}, eMapData);
    Move(Vector3{to.x, to.y, 0.0f}, MOVE_SECONDS);
}

void GameEffectBlock::ShowBlockSpecialColor(int32_t nBlockType, E_MapData eMapData, const Vector3& from,
                                            const Vector3& to, float nZ) {
    // One depth serves for the start, the middle and the end, so the copy keeps its order against
    // the others during the whole flight.
    const float z = nZ + Z_AT_COLOR;
    Show(nBlockType, Vector3{from.x, from.y, z}, eMapData);
    ShowMove(from.x, from.y, to.x, to.y, SameUse(this, [](GameEffectBlock* e) { e->Hide(); }), z, z, z);
}

void GameEffectBlock::ShowBlockSpecialColorCombine(int32_t nBlockType, Block::E_Special eSpecial, const Vector2& from,
                                                   const Vector3& to, DelegateCompleteMove callback,
                                                   Block* blockAround, float nZ) {
    // The callback, the block and the kind wait in fields until OnArriveCombine reads them. They
    // are set before the flight starts, and a new call overwrites them.
    delegateCompleteMove = std::move(callback);
    _blockAtColorx = Ref<Block>(blockAround);
    _eSpecialAtColorx = eSpecial;
    const float z = nZ + Z_AT_COLOR;
    Show(nBlockType, Vector3{from.x, from.y, z}, E_MapData::NONE, eSpecial);
    ShowMove(from.x, from.y, to.x, to.y, SameUse(this, [](GameEffectBlock* e) { e->OnArriveCombine(); }), z, z, z);
}

void GameEffectBlock::OnArriveCombine() {
    // Taken before the call: the callback may start another flight on this very copy.
    DelegateCompleteMove callback = std::move(delegateCompleteMove);
    delegateCompleteMove = nullptr;
    // The callback receives null here when no block was given, so it has to accept that.
    Block* target = _blockAtColorx.get();
    // Emptied so that the pooled copy does not hold on to a board block after its landing.
    _blockAtColorx = Ref<Block>();
    const Block::E_Special kind = _eSpecialAtColorx;
    if (callback) callback(target, kind);
    Hide();
}

void GameEffectBlock::ShowSpecialMix(int32_t nBlockType, E_MapData eMapData, Block::E_Special eSpecial,
                                     const Vector3& from, const Vector3& to) {
    Show(nBlockType, from, eMapData, eSpecial);
    Move(to, MOVE_SECONDS);
    // Has to follow Show, which switches this effect off on the copy.
    if (_block) _block->SetActiceMixReadyEffect(true);
}

// ---------------------------------------------------------------------------------------------------
// Goal pieces

void GameEffectCollect::ShowCollectSprite(float startX, float startY, float targetX, float targetY, E_MapData eMapData,
                                          E_MapData eMapDataGoal, std::function<void()> onArrive) {
    // The two codes have separate uses: eMapData chooses the picture that flies, while
    // eMapDataGoal is only stored here.
    _eMapData = eMapDataGoal;
    _onArrive = std::move(onArrive);
    // In flight only the tail is seen. ShowCollect swaps the two at the landing, when the burst
    // takes over.
    SetActive(goCollectTail, true);
    SetActive(goCollect, false);
    if (srCollectImage) SetActive(srCollectImage->gameObject(), false);
    use.Next();
    GameEffectBase::Show();
    Transform* t = cachedTransform();
    tween::Kill(t);
    // A dug-out piece ends its flight at scale 0, so a reused object has to be brought back to
    // full size before it can be seen.
    t->SetLocalScale(1, 1, 1);
    const int32_t code = ToInt(eMapData);
    // Codes from 1 up to just below BASE_BLOCKS_ELEMENT_MIN are drawn by a tile copy. Zero,
    // negative and higher codes switch off a tile left from an earlier use and go straight to
    // PlainFlight.
    if (code > 0 && code < ToInt(E_MapData::BASE_BLOCKS_ELEMENT_MIN)) {
        _tile = Tile::CreateTile(_tile, t, Vector3{startX, startY, 0}, eMapData, GameConfig::CAMERA_GAME_EFFECT_LAYER);
        if (_tile) SetActive(_tile->gameObject(), true);
        if (_block) _block->Hide();
        // Codes 2001 to 2999 are dug out first; 2000 and 3000 themselves fly plainly, with the
        // tile as their picture.
        if (code > 2000 && code < 3000) {
            // DigOutFlight and OnShowCollectTail read only the last point, so that one has to be
            // the target.
            _vecPath = {Vector3{startX, startY, 0}, Vector3{targetX, targetY, 0}, Vector3{targetX, targetY, 0}};
            DigOutFlight(eMapData);
            return;
        }
    } else if (_tile) {
        SetActive(_tile->gameObject(), false);
    }
    PlainFlight(startX, startY, targetX, targetY, eMapData);
}

// Picks the picture by code and sends the whole object along a path. A tile code matches neither
// branch below, because ShowCollectSprite has already put the tile copy under this transform.
void GameEffectCollect::PlainFlight(float startX, float startY, float targetX, float targetY, E_MapData eMapData) {
    Transform* t = cachedTransform();
    t->SetPosition(Vector3{startX, startY, 0});
    if (IsFoodCode(eMapData)) {
        // The returned copy replaces _block, which keeps it for the next piece this effect
        // carries.
        _block = Block::CreateBlock(-1, 0.75f, _block, t, Vector3{startX, startY, 0}, eMapData,
                                    GameConfig::CAMERA_GAME_EFFECT_LAYER);
    } else if (ToInt(eMapData) >= ToInt(E_MapData::BASE_BLOCKS_ELEMENT_MIN)) {
        if (_block) _block->Hide();
        if (srCollectImage) {
            render::SpriteRef sprite;
            if (CommonResource* r = CommonResource::TryGet()) sprite = r->GetClearConditionSprite(ToInt(eMapData));
            // Without a sprite from CommonResource, the library is asked by name: code 12345 would
            // ask for "goal_12345".
            srCollectImage->SetSprite(sprite ? sprite : render::SpriteLibrary::Instance().Get("goal_" + std::to_string(ToInt(eMapData))));
            SetActive(srCollectImage->gameObject(), true);
        }
    }
    // The middle point's x is drawn between the target's x and half the way back; z 1 keeps the piece
    // over the board while it flies.
    const float a = targetX, b = (startX - targetX) * 0.5f;
    const float m = random::Range(std::min(a, b), std::max(a, b));
    // The first leg keeps the start's height, so the piece drifts sideways before it heads for the
    // goal.
    _vecPath = {Vector3{startX, startY, 1}, Vector3{m, startY, 1}, Vector3{targetX, targetY, 1}};
    t->SetPosition(_vecPath[0]);
    tween::Path(t, {_vecPath[1], _vecPath[2]}, DURATION, 10)
        .SetEase(tween::Ease::InQuad)
        .OnComplete(SameUse(this, [](GameEffectCollect* e) { e->OnShowCollectTail(); }));
}

// Plays the digging animation on the tile copy, then flies it to the goal. A tile of the same code
// on the board lends its size and position, so the copy appears exactly over it.
void GameEffectCollect::DigOutFlight(E_MapData eMapData) {
    Transform* t = cachedTransform();
    auto& list = Tile::hiddenTileList();
    auto it = list.find(eMapData);
    Tile* first = nullptr;
    // Takes the first entry that still points to a tile; empty references are passed over, and
    // first stays null when none is left.
    if (it != list.end())
        for (const Ref<Tile>& r : it->second)
            if ((first = r.get())) break;
    auto* copy = _tile ? dynamic_cast<AbstractHiddenTile*>(_tile->hiddenTile()) : nullptr;
    auto* source = first ? dynamic_cast<AbstractHiddenTile*>(first->hiddenTile()) : nullptr;
    // Without the board's object (already cleared) the piece flies from where it was emptied.
    if (copy && source) {
        copy->SetSize(source->sizeX(), source->sizeY(), false);
        t->SetPosition(source->cachedTransform()->position());
    }
    // Built now but run only when the digging ends, so the piece stays in place until it is free.
    // Without a hidden tile to animate, it runs at once.
    auto fly = SameUse(this, [](GameEffectCollect* e) {
        Transform* tr = e->cachedTransform();
        tween::Move(tr, e->_vecPath.back(), e->DURATION)
            .SetEase(tween::Ease::InOutQuart)
            .OnComplete(SameUse(e, [](GameEffectCollect* c) { c->OnFlyHiddenSpriteToMissionUI(); }));
        // Runs beside the move and lasts just as long: two halves of DURATION. If DURATION were 1
        // second, the piece would reach 1.5 times its size at 0.5 seconds and vanish at 1 second,
        // on arrival. Only the move reports the landing, so changing one length without the other
        // breaks the match.
        tween::NewSequence()
            .Append(tween::Scale(tr, 1.5f, e->DURATION * 0.5f).SetEase(tween::Ease::InSine))
            .Append(tween::Scale(tr, 0.0f, e->DURATION * 0.5f).SetEase(tween::Ease::InSine));
    });
    if (copy) {
        copy->PlayExcavateAni(fly);
    } else {
        fly();
    }
}

// Gives the dug-out piece the same landing as a plain one, so the goal's callback runs on both
// paths.
void GameEffectCollect::OnFlyHiddenSpriteToMissionUI() {
    OnShowCollectTail();
    if (_tile) PutOnLayer(_tile->gameObject(), GameConfig::CAMERA_DEFAULT_LAYER);
}

void GameEffectCollect::OnShowCollectTail() {
    // The path's end is used rather than the transform, so the burst sits exactly on the target.
    // The transform serves only when no path was set.
    const Vector3 at = _vecPath.empty() ? cachedTransform()->position() : _vecPath.back();
    std::function<void()> arrive = std::move(_onArrive);
    // A moved-from std::function has no specified content, so it is emptied explicitly; this
    // landing's callback then cannot run a second time.
    _onArrive = nullptr;
    ShowCollect(at.x, at.y);
    // Called from the local copy after the burst has started, so the goal is told even when
    // ShowCollect had no particles and has already hidden the effect.
    if (arrive) arrive();
}

void GameEffectCollect::ShowCollect(float x, float y) {
    // The burst counts as a use of its own, which separates it from callbacks made for the flight.
    use.Next();
    GameEffectBase::Show();
    SetActive(goCollect, true);
    SetActive(goCollectTail, false);
    Transform* t = cachedTransform();
    tween::Kill(t);
    // A dug-out piece arrives at scale 0, and the burst, being under the same transform, would be
    // invisible without this.
    t->SetLocalScale(1, 1, 1);
    t->SetPosition(Vector3{x, y, 0});
    if (srCollectImage) SetActive(srCollectImage->gameObject(), false);
    if (_block) {
        // The copies were created on the effect camera's layer; they go back to the default one
        // before they are hidden.
        PutOnLayer(_block->gameObject(), GameConfig::CAMERA_DEFAULT_LAYER);
        _block->Hide();
    }
    if (_tile) {
        PutOnLayer(_tile->gameObject(), GameConfig::CAMERA_DEFAULT_LAYER);
        SetActive(_tile->gameObject(), false);
    }
    PlaySFX(E_SFX::zib_sfx_mission_block_collect);
    auto done = SameUse(this, [](GameEffectCollect* e) { e->Hide(); });
    if (psCollect) {
        AnimationPlayer::PlayParticleSystem(psCollect, done);
    } else {
        done();
    }
}

// ---------------------------------------------------------------------------------------------------
// Goods icons

void GameEffectGoods::PellmoorAwake() {
    GameEffectBase::PellmoorAwake();
    // A flight has three points, so later assignments to the path need no new memory.
    _vecPath.reserve(3);
}

void GameEffectGoods::Show(TopGoodsUI::E_Type eType, float startX, float startY, const Vector3& target,
                           std::function<void()> callback) {
    use.Next();
    GameEffectBase::Show();
    _onComplete = std::move(callback);
    // One icon at most is on: a type other than these three leaves all of them off and flies
    // without a picture.
    SetActive(goCoin, eType == TopGoodsUI::E_Type::COIN);
    SetActive(goCreditCard, eType == TopGoodsUI::E_Type::CREDIT_CARD);
    SetActive(goHeart, eType == TopGoodsUI::E_Type::HEART);
    // The middle point is halfway in x and 70 units below the start. From (0, 0) to (200, 500) it
    // is (100, -70), so the icon dips before it rises to the bar.
    _vecPath = {Vector3{startX, startY, 0}, Vector3{(target.x - startX) * 0.5f + startX, startY - 70.0f, 0}, target};
    SetGoodsFlyAni(E_GoodsFly::START);
    Transform* t = cachedTransform();
    tween::Kill(t);
    t->SetPosition(_vecPath[0]);
    tween::Path(t, {_vecPath[1], _vecPath[2]}, FLIGHT_SECONDS, 10)
        .SetEase(tween::Ease::InQuart)
        .OnComplete(SameUse(this, [](GameEffectGoods* e) { e->OnPlayAni(); }));
}

// Switches between three exclusive phases: flying, arriving, and nothing shown. START also turns
// off an arrival burst left on by an earlier use.
void GameEffectGoods::SetGoodsFlyAni(E_GoodsFly eFly) {
    GameObject* arrive = psGoodsArrive ? psGoodsArrive->gameObject() : nullptr;
    switch (eFly) {
        case E_GoodsFly::START:
            SetActive(goGoodsFly, true);
            SetActive(arrive, false);
            break;
        case E_GoodsFly::ARRVIE:
            SetActive(goGoodsFly, false);
            SetActive(arrive, true);
            break;
        case E_GoodsFly::COMPLETE:
            SetActive(goGoodsFly, false);
            SetActive(arrive, false);
            break;
    }
}

void GameEffectGoods::OnPlayAni() {
    // Kept after the call: each show replaces it.
    if (_onComplete) {
        // A copy is called, so that a show started from inside the callback can replace
        // _onComplete without destroying the function while it runs.
        std::function<void()> callback = _onComplete;
        callback();
    }
    // The burst's object has to be active before its particles are played.
    SetGoodsFlyAni(E_GoodsFly::ARRVIE);
    auto done = SameUse(this, [](GameEffectGoods* e) { e->OnShowGoodsFly(); });
    if (psGoodsArrive) {
        AnimationPlayer::PlayParticleSystem(psGoodsArrive, done);
    } else {
        done();
    }
}

void GameEffectGoods::OnShowGoodsFly() {
    SetGoodsFlyAni(E_GoodsFly::COMPLETE);
    Hide();
}

// ---------------------------------------------------------------------------------------------------
// Bursts and animations

namespace {
// Common ending for effects made of one particle system: hide when it finishes, or at once when
// there is none, so the effect does not stay in use. Call it after use.Next(), because the
// callback is tied to the current use.
template <class T>
void PlayParticlesThenHide(T* effect, anim::ParticleSystem* particles) {
    auto done = SameUse(effect, [](T* e) { e->Hide(); });
    if (particles) {
        AnimationPlayer::PlayParticleSystem(particles, done);
    } else {
        done();
    }
}
}  // namespace

// Sets no position; whoever shows the effect has to place it.
void GameEffectCreateSpecial::Show() {
    use.Next();
    GameEffectBase::Show();
    PlayParticlesThenHide(this, particle);
}

void GameEffectMatchingBomb::Show() {
    use.Next();
    GameEffectBase::Show();
    PlayParticlesThenHide(this, psEffect);
}

// Plays one animator state and hides the effect at its end. The cast requires T to derive from
// GameEffectOneState<T>. State names are matched as text, so those passed here have to equal the
// names in the animator, spaces included.
template <class T>
void GameEffectOneState<T>::PlayAndHide(const char* state) {
    auto done = SameUse(static_cast<T*>(this), [](T* e) { e->Hide(); });
    if (this->animator) {
        AnimationPlayer::PlayAnimator(this->animator, state, done);
    } else {
        done();
    }
}

void GameEffectShuffle::Show() {
    use.Next();
    GameEffectBase::Show();
    cachedTransform()->SetLocalPosition(0, 0, 0);
    PlaySFX(E_SFX::zibx_sfx_ingame_shuffle);
    PlayAndHide("shuffle_ani");
}

void GameEffectSpecialRange::Show(float x, float y) {
    use.Next();
    GameEffectBase::Show();
    cachedTransform()->SetLocalPosition(x, y, 0);
    PlayAndHide("range_bomb");
}

void GameEffectSpecialRangexLine::Show(float x, float y, bool bHorizontal) {
    use.Next();
    GameEffectBase::Show();
    cachedTransform()->SetLocalPosition(x, y, 0);
    // Exactly one direction is on. Both are set on each show, because a pooled object may last
    // have been used for the other one.
    SetActive(goHorizontal, bHorizontal);
    SetActive(goVertical, !bHorizontal);
    PlayAndHide(bHorizontal ? "line_range comline_horizontal" : "line_range comline_vertical");
}

void GameEffectSpecialRangexRange::Show(float x, float y) {
    use.Next();
    GameEffectBase::Show();
    // Set in world space, unlike the local position in the neighbouring shows. The two agree only
    // while the parent stands at the origin without rotation or scale.
    cachedTransform()->SetPosition(Vector3{x, y, 0});
    PlayAndHide("range_range combine");
}

void GameEffectSpecialLine::PellmoorAwake() {
    GameEffectOneState::PellmoorAwake();
    // Looked up once and kept. It stays -1 without an animator, which DisappearTopKnife reads as
    // having no such layer.
    _nAlphaLayerIndex = animator ? animator->GetLayerIndex("alpha") : -1;
}

// Grows by one step per column, counted from 1: column 1 waits SPECIAL_LINE_EXPLODE_INIT, and
// column 3 waits that plus twice SPECIAL_LINE_EXPLODE_DIFF.
float GameEffectSpecialLine::AlphaDelay(int32_t nColumnReverse) {
    return GameConfig::SPECIAL_LINE_EXPLODE_INIT + GameConfig::SPECIAL_LINE_EXPLODE_DIFF * static_cast<float>(nColumnReverse - 1);
}

namespace {
// Parameters are taken by value because the routine outlives the call that starts it. After the
// wait it goes on only if the effect still exists and is in the same use; otherwise a reused line
// would fade too early.
Routine AlphaRoutine(Ref<GameEffectSpecialLine> self, uint32_t use, float delay, std::function<void()> then) {
    co_await WaitForSeconds{delay};
    if (self && self->use.current() == use && then) then();
}
}  // namespace

void GameEffectSpecialLine::Show(float x, float y, Block::E_Special eSpecial, int32_t nColumnReverse) {
    // Tested before use.Next(), so a wrong kind leaves the effect's current state and use
    // untouched.
    if (!Block::IsLineKind(eSpecial)) {
        log::Error(kKindError);
        return;
    }
    use.Next();
    GameEffectBase::Show();
    cachedTransform()->SetLocalPosition(x, y, 0);
    const bool horizontal = eSpecial == Block::E_Special::LINE_WIDTH;
    SetActive(goHorizontal, horizontal);
    SetActive(goVertical, !horizontal);
    // DisappearTopKnife fades this sprite to 0. The fade is killed and the alpha restored, or a
    // reused vertical line would start out invisible.
    if (auto* sr = goVertical ? goVertical->GetComponent<render::SpriteRenderer>() : nullptr) {
        tween::Kill(sr);
        render::Color c = sr->color();
        c.a = 1.0f;
        sr->SetColor(c);
    }
    PlayAndHide(horizontal ? "gameEffectSpecialLineHorizontal" : "gameEffectSpecialLinevertical");
    if (!horizontal) {
        // Hidden with the effect, the routine ends with it.
        _routineAlpha = StartRoutine(AlphaRoutine(Ref<GameEffectSpecialLine>(this), use.current(), AlphaDelay(nColumnReverse),
                                                  SameUse(this, [](GameEffectSpecialLine* e) { e->DisappearTopKnife(); })));
    }
}

// Stretches the visible knife from the cell centre lo to the cell centre hi, both world
// coordinates along the line. Call it after Show, which decides the direction and sets the
// position read here.
void GameEffectSpecialLine::FitToLine(float lo, float hi) {
    GameObject* knife = goHorizontal && goHorizontal->activeSelf() ? goHorizontal : goVertical;
    if (!knife || hi < lo) return;
    const bool horizontal = knife == goHorizontal;
    const Vector3 at = cachedTransform()->position();
    const float cell = static_cast<float>(GameConfig::blockSizeX);
    // The middle is taken relative to the effect: for lo -160, hi 160 and an effect at x 80, the
    // knife is moved by -80.
    const float mid = (lo + hi) * 0.5f - (horizontal ? at.x : at.y);
    // One is added because lo and hi are centres and half a cell sticks out at each end. With
    // cells of 80, -160 to 160 gives 320 / 80 + 1 = 5 cells. The same cell size is used for
    // vertical lines.
    const float length = (hi - lo) / cell + 1.0f;
    Transform* t = knife->transform();
    tween::Kill(t);
    t->SetLocalPosition(horizontal ? mid : 0.0f, horizontal ? 0.0f : mid, 0.0f);
    const float thin = 0.35f;
    // Starts at scale 1 along the line and grows to the full length, while the thickness stays at
    // 0.35.
    t->SetLocalScale(horizontal ? 1.0f : thin, horizontal ? thin : 1.0f, 1.0f);
    tween::Scale(t, Vector3{horizontal ? length : thin, horizontal ? thin : length, 1.0f}, GameConfig::SPECIAL_LINE_EXPLODE_INIT)
        .SetEase(tween::Ease::OutQuad);
}

void GameEffectSpecialLine::DisappearTopKnife() {
    // Skipped when no alpha layer was found; the sprite fade below does not depend on it.
    if (animator && _nAlphaLayerIndex >= 0) animator->Play("gameEffectSpecialLineAlpha", _nAlphaLayerIndex, 0);
    // The knife that left the board's top fades out.
    if (auto* sr = goVertical ? goVertical->GetComponent<render::SpriteRenderer>() : nullptr) tween::Fade(sr, 0.0f, 0.2f);
}

void GameEffectSpecialColor::ShowColor(float x, float y, int32_t nColor) {
    use.Next();
    GameEffectBase::Show();
    cachedTransform()->SetLocalPosition(x, y, 0);
    // A colour outside the list leaves the present tint as it is, and the blender still shows.
    if (srPartTurn && nColor >= 0 && nColor < static_cast<int32_t>(GameConfig::blockColorList.size())) {
        const auto& c = GameConfig::blockColorList[static_cast<size_t>(nColor)];
        srPartTurn->SetColor(render::Color(c.r, c.g, c.b, c.a));
    }
    PlaySFX(E_SFX::zib_sfx_special_block_blender_activate);
    // Played without an end callback: the blender stays until EndColor is called.
    if (animator) AnimationPlayer::PlayAnimator(animator, "mixer_start");
}

// Continues the use begun by ShowColor, so use.Next() is not called. The effect hides when the
// closing animation ends.
void GameEffectSpecialColor::EndColor() {
    PlaySFX(E_SFX::zib_sfx_special_block_blender_pop);
    PlayAndHide("mixer_end");
}

void GameEffectSpecialColor::ShowColorXColor(float x, float y) {
    use.Next();
    GameEffectBase::Show();
    cachedTransform()->SetLocalPosition(x, y, 0);
    PlayAndHide("mixer_mixer combining");
}

// The body of PlayAndHide is in this source file, so other source files can link only against
// instantiations made here. A new effect type that is used from elsewhere needs its own line.
template class GameEffectOneState<GameEffectShuffle>;
template class GameEffectOneState<GameEffectSpecialRange>;
template class GameEffectOneState<GameEffectSpecialRangexLine>;
template class GameEffectOneState<GameEffectSpecialRangexRange>;
template class GameEffectOneState<GameEffectSpecialLine>;
template class GameEffectOneState<GameEffectSpecialColor>;

// ---------------------------------------------------------------------------------------------------
// Detergent bottle, warning, swap marker

void GameEffectDetergentContainer::Show(float x, float y, float z) {
    // The bottle piece is made on the first show and kept for later ones. If that fails, the
    // pointer stays null and the next show tries again.
    if (!_blockChild) {
        if (BlockChildObjectPool* pool = BlockChildObjectPool::Instance()) {
            const ChildObjectTemplate* row =
                pool->GetChildTemplate<BlockDetergentContainer>(E_MapData::BASE_BLOCKS_OBSTACLE_DETERGENT_CONTAINER_1);
            if (row && row->templatePiece)
                _blockChild = dynamic_cast<BlockDetergentContainer*>(row->templatePiece(gameObject()));
            if (_blockChild) {
                _blockChild->SetParent(cachedTransform());
                _blockChild->SetData(E_MapData::BASE_BLOCKS_OBSTACLE_DETERGENT_CONTAINER_1);
            } else {
                log::Error("GameEffectDetergentContainer: no bottle piece template; the bottle shows bare");
            }
        }
    }
    use.Next();
    // Cleared here as well as in the end callback, since a flag left set by an earlier use would
    // make Hide return without doing anything.
    _bHiding = false;
    if (_blockChild) _blockChild->Show();
    GameEffectBase::Show();
    cachedTransform()->SetPosition(Vector3{x, y, z});
    // Comes last, when the piece and its parent are shown and in place.
    if (_blockChild) _blockChild->PlayReadyExplodeAni();
}

void GameEffectDetergentContainer::Hide() {
    if (!_blockChild) {
        // A bare bottle (no piece template) still goes back.
        GameEffectBase::Hide();
        return;
    }
    // A second call during the closing animation, or on a bottle already in the pool, is ignored,
    // so the animation is not restarted and the bottle is not returned twice.
    if (_bHiding || isInPool()) return;
    _bHiding = true;
    _blockChild->PlaySkillAni(SameUse(this, [](GameEffectDetergentContainer* e) {
        e->_bHiding = false;
        // The base version is named on purpose: the bottle's own Hide would start the closing
        // animation again.
        e->GameEffectBase::Hide();
    }));
}

void GameEffectWarning::Show(bool bMoveMission) {
    use.Next();
    GameEffectBase::Show();
    // Shown first: an animator on a hidden object does not play.
    if (bMoveMission) {
        if (time) SetActive(time->gameObject(), false);
        if (move) {
            SetActive(move->gameObject(), true);
            // Has no end callback, so the moves banner stays on until the warning is hidden or
            // shown for the time; the time banner switches itself off when its animation ends.
            AnimationPlayer::PlayAnimator(move, "5move");
        }
    } else {
        if (move) SetActive(move->gameObject(), false);
        if (time) {
            SetActive(time->gameObject(), true);
            // The callback holds a reference rather than the raw pointer, and checks it, as the
            // banner may be gone by the time the animation ends.
            Ref<GameObject> banner(time->gameObject());
            AnimationPlayer::PlayAnimator(time, "TimerHurryUp", [banner] {
                if (GameObject* go = banner.get()) go->SetActive(false);
            });
        }
    }
    if (animator) AnimationPlayer::PlayAnimator(animator, "cartoonline_ani");
}

// Works as a toggle: marking block A places the marker, marking A again hides it, and marking B
// instead moves it there. Null also hides it. The marker is only positioned here, not shown.
void GameEffectChangePlace::SetData(Block* block) {
    if (!block || _block.get() == block) {
        Hide();
        return;
    }
    _block = Ref<Block>(block);
    // Hide empties _block but not this one, so the last marked block can still be read afterwards.
    _blockSelected = Ref<Block>(block);
    cachedTransform()->SetPosition(block->GetPosition());
}

bool GameEffectChangePlace::IsSame(const Block* block) const {
    // Without this test, null would compare equal to an empty marker and count as the marked
    // block.
    if (!block || !_block) return false;
    return _block.get() == block;
}

void GameEffectChangePlace::Hide() {
    GameEffectBase::Hide();
    // Forgetting the block lets the next SetData with the same one mark it again instead of
    // hiding.
    _block = Ref<Block>();
}

}  // namespace mw
