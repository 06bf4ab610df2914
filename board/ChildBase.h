#pragma once
// Base of every piece stacked on a tile or a block: obstacles, bring-down items, layered covers, floor
// pieces. It carries the piece's map code, its behaviour flags and the operations through which the
// board hits it, runs its skills and learns that it has finished. Pieces come from the two piece pools
// and are never destroyed during a level.
#include <cstdint>
#include <functional>

#include "board/map/E_MapData.h"
#include "shell/TransformComponent.h"

namespace mw {

class Block;

class ChildBase : public TransformComponent {
public:
    enum class E_AroundMatch : int32_t {
        NONE = 0,                // popped neighbours do not hit it
        AROUND_MATCH = 1,        // one hit per popped group next to it
        AROUND_MATCH_MULTI = 2,  // one hit per popped block next to it
    };

    // Takes the piece into use for a code. Overrides call the base first.
    virtual void SetData(E_MapData eMapData_);
    // One hit; true when the piece is finished. A finished piece ends (OnCompleteResolve) no earlier
    // than the next frame, never inside Resolve. The base ignores hits.
    virtual bool Resolve();
    // Called on a block's top piece when a special hits the block, before the hit itself.
    virtual void ResolveBySpecial() {}
    virtual void ExecuteSkillOnFall() {}
    // The end-of-turn skill: the base keeps onComplete; an override calls the base first and calls
    // onComplete itself when its skill is done.
    virtual void ExecuteSkillEndTurn(std::function<void()> onComplete);
    // Replaces the callback run once when the finished piece has left the board.
    virtual void AddResolveCallback(std::function<void()> callback);

    // The flags of the code's family, set by the block; a piece with an end-of-turn skill registers
    // with SkillChildObserver.
    void SetProperty(bool bGravity_, E_AroundMatch eAroundMatch_, bool bSkillOnFall_, bool bSkillEndTurn_,
                     bool bTouchAvail_);
    void SetCoordinates(int32_t nRow_, int32_t nColumn_);
    // Parents the piece at local origin with unit scale.
    void SetParent(Transform* parent);
    // The common end of a finished piece: free in its pool, hidden, then the resolve callback once.
    void OnCompleteResolve();
    // OnCompleteResolve for an animation's completion or a later frame: it does nothing once the
    // piece has been handed out again (a level start frees pieces whose end is still pending).
    std::function<void()> ResolveWhenDone();
    void ResolveNextFrame();
    // Counts the times the piece was taken into use (SetData).
    uint32_t useSerial() const { return _nUseSerial; }

    E_MapData eMapData() const { return _eMapData; }
    bool isGravity() const { return _bGravity; }
    bool isLayered() const { return _bLayered; }
    bool isAroundMatch() const { return _bAroundMatch; }
    bool isAroundMatchMulti() const { return _bAroundMatchMulti; }
    bool isTouchAvailable() const { return _bTouchAvail; }
    bool isInGameItemAvailable() const { return _bInGameItemAvail; }
    bool isSkillOnFall() const { return _bSkillOnFall; }
    bool isSkillEndTurn() const { return _bSkillEndTurn; }
    int32_t row() const { return _nRow; }
    int32_t column() const { return _nColumn; }

    // Handed out by its pool.
    bool isUse = false;

protected:
    bool _bGravity = false;
    bool _bAroundMatch = false;
    bool _bAroundMatchMulti = false;
    bool _bSkillOnFall = false;
    bool _bSkillEndTurn = false;
    bool _bTouchAvail = false;
    bool _bInGameItemAvail = false;
    bool _bLayered = false;
    int32_t _nRow = 0;
    int32_t _nColumn = 0;
    std::function<void()> _onCompleteExecuteSkillEndTurn;
    E_MapData _eMapData = E_MapData::NONE;
    std::function<void()> _onCompleteResolve;
    uint32_t _nUseSerial = 0;
};

// A piece that needs the block carrying it (rolling pin, matching bomb, six-section platter).
class ChildParent : public ChildBase {
public:
    void SetParentBlock(Block* block);
    Block* parentBlock() const;

protected:
    Ref<Block> _block;
};

}  // namespace mw
