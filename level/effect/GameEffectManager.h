#pragma once
// The effects layer: one component in the main scene, outside the level scene's root, so that it also
// plays while the lobby shows (the top goods bar's flights). It owns one pool per effect kind and is the
// single entry through which the board, the level's routines, the goals, the limit and the top goods
// bar ask for an animation. Its object stands at the world origin without rotation or scale, so that a
// position relative to it is the world position.
//
// A template that is not registered is logged once and its requests are skipped; a request whose
// caller waits for a landing (a colour combination's copy, a goal piece, a goods icon) then lands at
// once, so the level goes on without the picture.
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "board/BoardServices.h"
#include "board/special/SpecialEffects.h"
#include "data/topbar/TopGoodsUI.h"
#include "level/LevelEffects.h"
#include "level/effect/GameEffects.h"
#include "shell/SingletonForSceneObject.h"

namespace mw {

class GameEffectManager : public SingletonForSceneObject<GameEffectManager>,
                          public IBoardEffects,
                          public IBoardObstacleEffects,
                          public IBoardSpecialEffects,
                          public ILevelEffects {
public:
    // Initial counts of the pools made at creation.
    static constexpr size_t BLOCK_COUNT = 64;
    static constexpr size_t SPECIAL_LINE_COUNT = 4;
    static constexpr size_t SPECIAL_RANGE_COUNT = 4;
    static constexpr size_t CREATE_SPECIAL_COUNT = 4;
    static constexpr size_t COLLECT_COUNT = 8;
    static constexpr size_t HINT_COUNT = 8;

    // ---- the templates (ids in the template registry) ----
    std::string templateBlock = "GameEffectBlock";
    std::string templateSpecialLine = "GameEffectSpecialLine";
    std::string templateSpecialRange = "GameEffectSpecialRange";
    std::string templateSpecialColor = "GameEffectSpecialColor";
    std::string templateSpecialRangexLine = "GameEffectSpecialRangexLine";
    std::string templateSpecialRangexRange = "GameEffectSpecialRangexRange";
    std::string templateShuffle = "GameEffectShuffle";
    std::string templateCreateSpecial = "GameEffectCreateSpecial";
    std::string templateCollect = "GameEffectCollect";
    std::string templateDetergentContainer = "GameEffectDetergentContainer";
    std::string templateWarning = "GameEffectWarning";
    std::string templateHint = "GameEffectHint";
    std::string templateGoods = "GameEffectGoods";
    std::string templateMatchingBomb = "GameEffectMatchingBomb";
    std::string templatePlaceTargeted = "GameEffectChangePlace";

    // The transforms the colour effects shake: the level root, the goal panel, the level title and the
    // limit counter, in that order.
    std::vector<Ref<Transform>> shakeTargets;

    void PellmoorAwake() override;

    // ---- pools ----
    template <class T>
    T* CreateGameEffect(GameEffectPool<T>* pool, const std::string& templateId);
    template <class T>
    T* GetGameEffectAtPool(GameEffectPool<T>& pool, const std::string& templateId);
    template <class T>
    void CreatePoolForCount(GameEffectPool<T>& pool, const std::string& templateId, size_t nCount);
    template <class T>
    void OnCompleteUse(GameEffectPool<T>* pool, T* effect);

    // ---- the board (IBoardEffects) ----
    void ShowCreateSpecial(int32_t nBlockType, E_MapData eMapData, const Vector3& from, const Vector3& to) override;
    void ShowCreateSpecial(Transform* transParent, const Vector3& position) override;
    void ShowHint(const Vector3& position) override;
    void HideHint() override;
    void ShowShuffle() override;
    void ShowWarning(bool bShow) override;
    bool IsShowWarning() const override;
    bool ShowChangePlaceTargeted(Block* block) override;
    void HideChangePlaceTargeted() override;
    // The in-level items' effects are not built: the armed item does nothing on the board.
    void ShowInGameItem(int32_t eType, Block* block) override;

    // ---- the obstacles (IBoardObstacleEffects) ----
    void ShowDetergentContainer(const Vector3& position) override;
    void HideAllDetergentContainer() override;
    void MatchingBomb(const Vector3& position) override;

    // ---- the specials (IBoardSpecialEffects) ----
    void ShowSpecialLine(const Vector3& position, Block::E_Special eSpecial, int32_t nColumnReverse) override;
    void ShowSpecialRange(const Vector3& position) override;
    // The answer names the blender for EndColor; 0 when none could be shown.
    int32_t ShowSpecialColor(const Vector3& position, int32_t nBlockType) override;
    void EndColor(int32_t nEffect) override;
    void ShowBlockSpecialColor(int32_t nBlockType, E_MapData eMapData, Block* block, const Vector3& target,
                               float nZ) override;
    void ShowBlockSpecialColorCombine(int32_t nBlockType, Block::E_Special eSpecial, const Vector2& from,
                                      const Vector3& target, DelegateCompleteMove callback, Block* blockAround,
                                      float nZ) override;
    void ShowSpecialMix(int32_t nBlockType, E_MapData eMapData, Block::E_Special eSpecial, const Vector3& from,
                        const Vector3& to) override;
    void ShowSpecialRangexLine(const Vector3& position, bool bHorizontal) override;
    void ShowSpecialRangexRange(const Vector3& position) override;
    void ShowBlockSpecialColorXColor(const Vector3& position) override;
    void ShowCollect(const Vector3& position) override;
    void ShakeScreen() override;
    void StopShake() override;

    // ---- the goals (ILevelEffects) ----
    void ShowCollectSprite(const Vector3& from, const Vector3& target, E_MapData eMapData, E_MapData eMapDataModified,
                           float nCollectEffectDelay, std::function<void()> onArrive) override;

    // ---- the top goods bar ----
    void ShowGoods(TopGoodsUI::E_Type eType, const Vector2& from, const Vector3& target, std::function<void()> onComplete);

    // ---- state, for the level and for tests ----
    GameEffectChangePlace* changePlaceTargeted() const { return _placeTargeted.get(); }
    GameEffectWarning* warning() const { return _warning.get(); }
    const std::vector<Ref<GameEffectHint>>& listHint() const { return _listHint; }
    const std::vector<Ref<GameEffectDetergentContainer>>& listDetergentContainer() const { return _listDetergentContainer; }
    // The blender named by ShowSpecialColor, while it stands.
    GameEffectSpecialColor* specialColor(int32_t nEffect) const;

    // The pools, readable for tests and the frame benchmark.
    GameEffectPool<GameEffectBlock> _queueBlockPool;
    GameEffectPool<GameEffectSpecialLine> _queueSpecialLinePool;
    GameEffectPool<GameEffectSpecialRange> _queueSpecialRangePool;
    GameEffectPool<GameEffectSpecialColor> _queueSpecialColorPool;
    GameEffectPool<GameEffectSpecialRangexLine> _queueSpecialRangexLinePool;
    GameEffectPool<GameEffectSpecialRangexRange> _queueSpecialRangexRangePool;
    GameEffectPool<GameEffectShuffle> _queueShufflePool;
    GameEffectPool<GameEffectCreateSpecial> _queueCreateSpecialPool;
    GameEffectPool<GameEffectCollect> _queueCollectPool;
    GameEffectPool<GameEffectDetergentContainer> _queueDetergentContainerPool;
    GameEffectPool<GameEffectHint> _queueHintPool;
    GameEffectPool<GameEffectGoods> _queueGoodsPool;
    GameEffectPool<GameEffectMatchingBomb> _queueMatchingBombPool;

private:
    Routine ShowCollectSpriteRoutine(Vector3 from, Vector3 target, E_MapData eMapData, E_MapData eMapDataModified,
                                     float delay, std::function<void()> onArrive);
    void ReportMissing(const std::string& templateId, const char* why);

    std::vector<Ref<GameEffectDetergentContainer>> _listDetergentContainer;
    std::vector<Ref<GameEffectHint>> _listHint;
    Ref<GameEffectWarning> _warning;
    Ref<GameEffectChangePlace> _placeTargeted;
    std::unordered_map<int32_t, Ref<GameEffectSpecialColor>> _dicSpecialColor;
    int32_t _nNextSpecialColor = 1;
    std::set<std::string> _reportedMissing;
};

}  // namespace mw
