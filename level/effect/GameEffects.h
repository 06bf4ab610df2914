#pragma once
// The effect kinds the effect manager takes from its pools: flying copies of blocks, goal pieces and
// goods icons, the specials' animations, short bursts, the shuffle banner, hint markers, the armed
// detergent bottle, the hurry warning and the swap item's marker. Each places its object, starts its
// animation, tween or particles, and hides (back to its pool) when that ends.
//
// An effect taken again restarts from its Show; an ending of an earlier use (an animation or particle
// wait that finishes late) is told apart by the use count and changes nothing.
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "board/Block.h"
#include "board/map/E_MapData.h"
#include "board/special/SpecialEffects.h"
#include "data/topbar/TopGoodsUI.h"
#include "level/effect/GameEffectBase.h"
#include "platform/anim/ParticleSystem.h"
#include "platform/engine/Vector.h"
#include "platform/render/SpriteRenderer.h"

namespace mw {

class Tile;
class BlockDetergentContainer;

// Counts the uses of one effect, so that a late ending of an earlier use is ignored.
class EffectUse {
public:
    void Next() { ++_nUse; }
    uint32_t current() const { return _nUse; }

private:
    uint32_t _nUse = 0;
};

// Runs f(effect) when the effect still exists and is still on the same use.
template <class T, class F>
std::function<void()> SameUse(T* effect, F f) {
    Ref<T> self(effect);
    const uint32_t use = effect->use.current();
    return [self, use, f = std::move(f)]() mutable {
        if (T* t = self.get(); t && t->use.current() == use) f(t);
    };
}

// ---- flights ----

class GameEffectBlock : public GameEffectBase<GameEffectBlock> {
public:
    using DelegateCompleteMove = IBoardSpecialEffects::DelegateCompleteMove;
    static constexpr float Z_AT_COLOR = 100.0f;
    static constexpr float MOVE_SECONDS = 0.4f;
    static constexpr float FLIGHT_SECONDS = 1.0f;

    void Show(int32_t nBlockType, const Vector3& position, E_MapData eMapData);
    void Show(int32_t nBlockType, const Vector3& position, E_MapData eMapData, Block::E_Special eSpecial);
    // A straight move to the target, ease in-back; hides at the end.
    void Move(const Vector3& target, float seconds);
    // The curved flight through (start), (middle x, higher y), (target); onEnd on arrival.
    void ShowMove(float startX, float startY, float targetX, float targetY, std::function<void()> onEnd,
                  float startZ, float middleZ, float endZ);

    void ShowCreateSpecial(int32_t nBlockType, E_MapData eMapData, const Vector3& from, const Vector3& to);
    void ShowBlockSpecialColor(int32_t nBlockType, E_MapData eMapData, const Vector3& from, const Vector3& to, float nZ);
    void ShowBlockSpecialColorCombine(int32_t nBlockType, Block::E_Special eSpecial, const Vector2& from,
                                      const Vector3& to, DelegateCompleteMove callback, Block* blockAround, float nZ);
    void ShowSpecialMix(int32_t nBlockType, E_MapData eMapData, Block::E_Special eSpecial, const Vector3& from,
                        const Vector3& to);

    Block* block() const { return _block; }
    const std::vector<Vector3>& path() const { return _vecPath; }

    EffectUse use;
    DelegateCompleteMove delegateCompleteMove;

private:
    void OnArriveCombine();

    Block* _block = nullptr;
    Ref<Block> _blockAtColorx;
    Block::E_Special _eSpecialAtColorx = Block::E_Special::NONE;
    std::vector<Vector3> _vecPath;
};

class GameEffectCollect : public GameEffectBase<GameEffectCollect> {
public:
    GameEffectCollect() : DURATION(1.0f) {}

    // The burst alone: particles, then hidden; the collect sound.
    void ShowCollect(float x, float y);
    // The goal piece's flight from the emptied piece to its goal's icon; onArrive when it lands.
    void ShowCollectSprite(float startX, float startY, float targetX, float targetY, E_MapData eMapData,
                           E_MapData eMapDataGoal, std::function<void()> onArrive);

    const std::vector<Vector3>& path() const { return _vecPath; }
    E_MapData goalCode() const { return _eMapData; }

    GameObject* goCollect = nullptr;      // the burst
    GameObject* goCollectTail = nullptr;  // the trail during the flight
    render::SpriteRenderer* srCollectImage = nullptr;
    anim::ParticleSystem* psCollect = nullptr;
    const float DURATION;
    EffectUse use;

private:
    void PlainFlight(float startX, float startY, float targetX, float targetY, E_MapData eMapData);
    void DigOutFlight(E_MapData eMapData);
    void OnShowCollectTail();
    void OnFlyHiddenSpriteToMissionUI();

    std::vector<Vector3> _vecPath;
    Block* _block = nullptr;
    Tile* _tile = nullptr;
    E_MapData _eMapData = E_MapData::NONE;
    std::function<void()> _onArrive;
};

class GameEffectGoods : public GameEffectBase<GameEffectGoods> {
public:
    enum class E_GoodsFly : int32_t { START = 0, ARRVIE = 1, COMPLETE = 2 };
    static constexpr float FLIGHT_SECONDS = 1.0f;

    void PellmoorAwake() override;
    // The manager has put the effect at (start x, start y, 0).
    void Show(TopGoodsUI::E_Type eType, float startX, float startY, const Vector3& target, std::function<void()> callback);
    void SetGoodsFlyAni(E_GoodsFly eFly);

    const std::vector<Vector3>& path() const { return _vecPath; }

    GameObject* goGoodsFly = nullptr;
    anim::ParticleSystem* psGoodsArrive = nullptr;
    GameObject* goCoin = nullptr;
    GameObject* goCreditCard = nullptr;
    GameObject* goHeart = nullptr;
    EffectUse use;

private:
    void OnPlayAni();
    void OnShowGoodsFly();

    std::vector<Vector3> _vecPath;
    std::function<void()> _onComplete;
};

// ---- bursts and animations ----

class GameEffectCreateSpecial : public GameEffectBase<GameEffectCreateSpecial> {
public:
    void Show() override;
    anim::ParticleSystem* particle = nullptr;
    EffectUse use;
};

class GameEffectMatchingBomb : public GameEffectBase<GameEffectMatchingBomb> {
public:
    void Show() override;
    anim::ParticleSystem* psEffect = nullptr;
    EffectUse use;
};

// Plays one state of its animator and hides at its end.
template <class T>
class GameEffectOneState : public GameEffectBase<T> {
public:
    EffectUse use;

protected:
    void PlayAndHide(const char* state);
};

class GameEffectShuffle : public GameEffectOneState<GameEffectShuffle> {
public:
    void Show() override;
};

class GameEffectSpecialRange : public GameEffectOneState<GameEffectSpecialRange> {
public:
    void Show(float x, float y);
};

class GameEffectSpecialRangexLine : public GameEffectOneState<GameEffectSpecialRangexLine> {
public:
    void Show(float x, float y, bool bHorizontal);
    GameObject* goHorizontal = nullptr;
    GameObject* goVertical = nullptr;
};

class GameEffectSpecialRangexRange : public GameEffectOneState<GameEffectSpecialRangexRange> {
public:
    void Show(float x, float y);
};

class GameEffectSpecialLine : public GameEffectOneState<GameEffectSpecialLine> {
public:
    static constexpr const char* kKindError = "eSpecial_은 LINE_WIDTH 혹은 LINE_HEIGHT만 가능합니다.";

    void PellmoorAwake() override;
    void Show(float x, float y, Block::E_Special eSpecial, int32_t nColumnReverse);
    // Seconds from the show to the fading state: 0.35 + 0.07 x (nColumnReverse - 1).
    static float AlphaDelay(int32_t nColumnReverse);
    // Lays the knife along its line from lo to hi (world x for a row, y for a column, cell centres)
    // and lets it grow there from the special's cell.
    void FitToLine(float lo, float hi);
    int32_t alphaLayerIndex() const { return _nAlphaLayerIndex; }

    GameObject* goHorizontal = nullptr;
    GameObject* goVertical = nullptr;

private:
    void DisappearTopKnife();
    int32_t _nAlphaLayerIndex = -1;
    RoutineHandle _routineAlpha;
};

class GameEffectSpecialColor : public GameEffectOneState<GameEffectSpecialColor> {
public:
    // The blender, tinted with the colour when it is 0 or more; stays until EndColor.
    void ShowColor(float x, float y, int32_t nColor);
    void EndColor();
    void ShowColorXColor(float x, float y);

    render::SpriteRenderer* srPartTurn = nullptr;
};

class GameEffectHint : public GameEffectBase<GameEffectHint> {
public:
    EffectUse use;
};

class GameEffectDetergentContainer : public GameEffectBase<GameEffectDetergentContainer> {
public:
    void Show(float x, float y, float z);
    // With a bottle: its spurt, then back to the pool; without one, nothing.
    void Hide() override;
    BlockDetergentContainer* bottle() const { return _blockChild; }
    EffectUse use;

private:
    BlockDetergentContainer* _blockChild = nullptr;
    bool _bHiding = false;
};

class GameEffectWarning : public GameEffectBase<GameEffectWarning> {
public:
    // The moves banner in a move-limited level, else the time banner.
    void Show(bool bMoveMission);
    anim::Animator* move = nullptr;
    anim::Animator* time = nullptr;
    EffectUse use;
};

class GameEffectChangePlace : public GameEffectBase<GameEffectChangePlace> {
public:
    void SetData(Block* block);
    bool IsSame(const Block* block) const;
    void Hide() override;
    Block* block() const { return _blockSelected.get(); }
    Block* marked() const { return _block.get(); }
    EffectUse use;

private:
    Ref<Block> _block;
    Ref<Block> _blockSelected;
};

}  // namespace mw
