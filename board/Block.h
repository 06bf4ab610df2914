#pragma once
// What stands on one board cell above its tile: a food of one colour or a special, with a stack of
// pieces (obstacles, bring-down items, layered covers) on top. Blocks come from the board's pool and are
// never destroyed; a popped block stays hidden in its pool slot until the next level.
#include <cstdint>
#include <functional>
#include <vector>

#include "board/BoardItem.h"
#include "board/ChildBase.h"
#include "board/Coordinates.h"
#include "board/map/E_MapData.h"
#include "platform/input/PointerEvents.h"
#include "platform/tween/Tween.h"

namespace mw {

namespace anim {
class Animator;
class ParticleSystem;
}  // namespace anim
namespace input {
class BoxCollider2D;
}
namespace render {
class SpriteRenderer;
}

class Board;

class Block : public BoardItem, public input::PointerDownHandler, public input::PointerUpHandler {
public:
    enum class E_Special : int32_t {
        NONE = -1,
        // preview badges on a food whose group is big enough
        SHAPE_LINE_WIDTH = 0,
        SHAPE_LINE_HEIGHT = 1,
        SHAPE_RANGE = 2,
        SHAPE_COLOR = 3,
        // real specials; the map code is the value + 6997
        LINE_WIDTH = 4,
        LINE_HEIGHT = 5,
        RANGE = 6,
        COLOR = 7,
    };
    using DelegateTouch = std::function<bool(Block*)>;

    // The block template: builds a block object under `parent` (switched off) and returns its root.
    static constexpr const char* TEMPLATE_NAME = "Block";
    static GameObject* BuildTemplate(GameObject* parent);
    // A block made from the template, switched on.
    static Block* CreateFromTemplate(GameObject* parent);

    // Parts of the template.
    Transform* transRoot = nullptr;                      // holder of the art and the pieces, scaled to the cell
    render::SpriteRenderer* srImage = nullptr;           // left half of the food
    input::BoxCollider2D* colliderTouch = nullptr;       // receives the tap
    render::SpriteRenderer* srImageRight = nullptr;      // right half of the food
    anim::Animator* aniExplode = nullptr;                // "blockmatch", "blocknonematch", "minigame_touch"
    GameObject* goSpecialShape = nullptr;                // the preview badge
    render::SpriteRenderer* srSpecialShape = nullptr;
    GameObject* goNormal = nullptr;                      // the food art
    GameObject* goSpecial = nullptr;                     // holder of the four special visuals
    GameObject* goSpecialLineWidth = nullptr;
    GameObject* goSpecialLineHeight = nullptr;
    GameObject* goSpecialRange = nullptr;
    GameObject* goSpecialColor = nullptr;
    Transform* transBounce = nullptr;                    // bounces when the block lands
    anim::Animator* aniBounce = nullptr;                 // "blockbounce"
    render::SpriteRenderer* srSpecialColorLeft = nullptr;  // the colour halves inside the colour special
    render::SpriteRenderer* srSpecialColorRight = nullptr;
    anim::ParticleSystem* psExplode = nullptr;           // the pop burst, tinted with the block's colour
    GameObject* goSpecialMixReady = nullptr;             // glow of a special that touches another special

    bool isMoving = false;           // falling
    bool isCreatingSpecial = false;  // the tapped block of a group turning into a special

    // ---- creation and appearance ----
    void PellmoorAwake() override;
    void Show() override;
    void Initialize() override;
    void Hide() override;
    void AddListener(DelegateTouch callback) { _delegateTouch = std::move(callback); }
    // The board this block belongs to (set by the board's pool; display copies have none).
    void SetBoard(Board* board) { _board = board; }
    Board* board() const { return _board; }

    using BoardItem::SetChild;
    // Lays one map code onto the block: a food, a special or a piece.
    void SetChild(E_MapData eMapData_);
    void SetBlockType(E_MapData eMapData_);
    void SetBlockType(int32_t nBlockType_);
    void SetBlockTypeSprite();
    void SetSpecial(E_Special eSpecial_);
    void SetSpecial(int32_t nGroupIndex_, E_Special eSpecial_);
    void SetSpecialSprite(E_Special eSpecial_);
    void ResetSpecial() { _eSpecial = E_Special::NONE; }
    void ResetBlockType() { _nBlockType = -1; }
    // The colour only, with no art change (mini-games).
    void SetBlockNumber(int32_t nBlockType_) { _nBlockType = nBlockType_; }
    void HideAllSpecial();
    void SetActiceMixReadyEffect(bool bActive_);
    void SetGroupIndex(int32_t nGroupIndex_) { _nGroupIndex = nGroupIndex_; }
    // The refusal shake of a lone block.
    void PlayNoneMatch();
    void OnPlayNoneMatch();
    bool isPlayingNoneMatch() const { return _bPlayingNoneMatch; }
    // Refusal shakes played so far.
    int32_t noneMatchCount() const { return _nNoneMatchCount; }

    // ---- board bookkeeping ----
    // Marking applies only to a shown block without pieces; unmarking always applies.
    void ReserveExplode(bool bReserve_);
    void SetEmpty();
    void SetBlock();
    void ClearChild();
    void SetAllChildsLayer(int32_t nLayer_);
    // World y below the top of the pop area: blocks still entering from above are not popped.
    bool CheckExplodeArea() const;
    Vector3 GetPosition() const;
    bool IsShow() const { return IsShowSelf(); }

    // ---- pop and hits ----
    // The pop; true when the cell emptied (at once; the art plays on for 0.35 s).
    bool Explode();
    // One hit on the top piece; true when the cell emptied.
    bool Resolve();
    // Removes the block at once, without the pop animation (a covered block only loses its top piece).
    bool ExplodeImmediately();
    void ResolveBySpecial();

    // ---- falls and shuffle ----
    void ResetMovePath() { _listMovePathTemp.clear(); }
    bool SearchAndFall();
    bool SetMovePath(int32_t nRow_, int32_t nColumn_);
    void Fall();
    // At its own cell, depth column + 1000.
    void SetLocalPosition();
    using BoardItem::SetLocalPosition;
    void ShuffleMove(int32_t nRow_, int32_t nColumn_);
    // Ends every running move of the block without its completion (the pool is laid out anew).
    void StopMotion();

    // ---- display copies ----
    static Block* CreateBlock(int32_t nBlockType_, float nScale_, Block* block_, Transform* trans_,
                              const Vector3& vecPosition_, E_MapData eMapData_, int32_t nLayer_);
    // Mini-games: the block with its food art, and its pop that hides it.
    void ShowForAnimation();
    void ExplodeForMiniGame();
    void Disappear();
    void Appear();

    // ---- the tap entry: the pointer was released over the block's touch area ----
    void OnTouchRelease();
    void OnPointerDown(input::PointerEventData& e) override { (void)e; }
    void OnPointerUp(input::PointerEventData& e) override;

    // ---- state ----
    int32_t blockType() const { return _nBlockType; }
    int32_t groupIndex() const { return _nGroupIndex; }
    E_Special eSpecial() const { return _eSpecial; }
    bool isReserveExplode() const { return _bReserveExplode; }
    const std::vector<ChildBase*>& childList() const { return _listBlockChild; }
    E_MapData eMapDataNormal() const { return _eMapDataNormal; }
    const Vector3& originalPosition() const { return _vecOriginalPosition; }
    bool isSpecialState() const { return IsSpecialState(_eSpecial); }
    static bool IsSpecialState(E_Special eSpecial_) { return static_cast<int32_t>(eSpecial_) > 3; }
    static bool IsLineKind(E_Special eSpecial_) {
        return eSpecial_ == E_Special::LINE_WIDTH || eSpecial_ == E_Special::LINE_HEIGHT;
    }
    bool isSpecialShape() const {
        const int32_t k = static_cast<int32_t>(_eSpecial);
        return k >= 0 && k <= 3;
    }
    bool IsExistChild() const { return !_listBlockChild.empty(); }
    ChildBase* GetLastChild() const { return _listBlockChild.empty() ? nullptr : _listBlockChild.back(); }
    bool isGravity() const { return _listBlockChild.empty() || _listBlockChild.back()->isGravity(); }
    bool isTouchEnableState() const { return _listBlockChild.empty() || _listBlockChild.back()->isTouchAvailable(); }
    bool isLayered() const;
    bool isSkillOnFall() const;
    bool isAroundMatch() const { return !_listBlockChild.empty() && _listBlockChild.back()->isAroundMatch(); }
    bool isAroundMatchMulti() const {
        return !_listBlockChild.empty() && _listBlockChild.back()->isAroundMatchMulti();
    }
    bool isNormal() const { return _listBlockChild.empty() && !isSpecialState(); }
    // The top piece's code; without pieces the food code, or the special's code for a real special.
    E_MapData eMapData() const;
    // The top piece's code, NONE without pieces.
    E_MapData GetMapData() const { return _listBlockChild.empty() ? E_MapData::NONE : _listBlockChild.back()->eMapData(); }
    // The fall path being played, as (start, end) pairs.
    const std::vector<Coordinates>& movePath() const { return _listMovePath; }
    // Seconds of the fall segment now playing (0 when none).
    float currentFallDuration() const { return _fFallDuration; }

private:
    void AddPiece(E_MapData eMapData_);
    bool SetMovePath(int32_t nRow_, int32_t nColumn_, int32_t nHops);
    void OnCompleteFall();
    // Pieces taken off by a hit that have not ended yet: true when the piece was one (and is no more).
    bool TakeEndingChild(ChildBase* piece);
    void ReleaseEndingChildren();
    Routine OnExplodeRoutine();
    void SetActive(GameObject* go, bool on) {
        if (go && go->activeSelf() != on) go->SetActive(on);
    }

    DelegateTouch _delegateTouch;
    Board* _board = nullptr;
    int32_t _nPrevRowAtShuffle = -1;
    int32_t _nPrevColumnAtShuffle = -1;
    std::vector<Coordinates> _listMovePath;
    std::vector<Coordinates> _listMovePathTemp;
    tween::TweenHandle _tweenerFall;
    tween::TweenHandle _tweenerSink;
    tween::TweenHandle _tweenerShuffle;
    uint32_t _nNoneMatchPlay = 0;  // tells the end of the latest refusal shake from older ones
    float _fFallDuration = 0.0f;
    bool _bPlayingNoneMatch = false;
    bool _bPartsMoved = false;
    int32_t _nNoneMatchCount = 0;
    int32_t _nBlockType = -1;
    E_Special _eSpecial = E_Special::NONE;
    int32_t _nGroupIndex = -1;
    bool _bReserveExplode = false;
    std::vector<ChildBase*> _listBlockChild;
    std::vector<Ref<ChildBase>> _listEndingChild;
    E_MapData _eMapDataNormal = E_MapData::NONE;
    E_MapData _eMapDataSpecial = E_MapData::NONE;
    Vector3 _vecOriginalPosition{};
};

}  // namespace mw
