#pragma once
// What the specials, their combinations and the no-match end need of the level scene besides the
// board's basic services: the effects layer's special animations and flying copies, the screen shake
// of the colour effects, and the failure routines of a board with no move left. The board never waits
// for an animation; it waits only for the landing callbacks of the colour combinations' copies.
#include <cstdint>
#include <functional>

#include "board/Block.h"
#include "board/map/E_MapData.h"
#include "platform/engine/Vector.h"

namespace mw {

class IBoardSpecialEffects {
public:
    // Called once for every copy sent by ShowBlockSpecialColorCombine, when it lands.
    using DelegateCompleteMove = std::function<void(Block* target, Block::E_Special kind)>;

    virtual ~IBoardSpecialEffects() = default;
    // The knife of a line special at a position in the board's parent space; nLines is the count of
    // lines from the special's line to the top of the board.
    virtual void ShowSpecialLine(const Vector3& position, Block::E_Special kind, int32_t nLines) = 0;
    virtual void ShowSpecialRange(const Vector3& position) = 0;
    // The blender of a colour special, tinted when the colour is 0 or more. The answer names the
    // effect for EndColor.
    virtual int32_t ShowSpecialColor(const Vector3& position, int32_t nColor) = 0;
    virtual void EndColor(int32_t nEffect) = 0;
    // A copy of a colour special's target flying from the target to the special's position.
    virtual void ShowBlockSpecialColor(int32_t nColor, E_MapData code, Block* target, const Vector3& position,
                                       float depth) = 0;
    // A copy with the kind's special marks flying from the combination to a target; onLanded must be
    // called exactly once when it arrives.
    virtual void ShowBlockSpecialColorCombine(int32_t nColor, Block::E_Special kind, const Vector2& from,
                                              const Vector3& to, DelegateCompleteMove onLanded, Block* target,
                                              float depth) = 0;
    // A special with the combination glow moving from a group member to the tapped cell in 0.4 s.
    virtual void ShowSpecialMix(int32_t nColor, E_MapData code, Block::E_Special kind, const Vector3& from,
                                const Vector3& to) = 0;
    virtual void ShowSpecialRangexLine(const Vector3& position, bool bHorizontal) = 0;
    virtual void ShowSpecialRangexRange(const Vector3& position) = 0;
    virtual void ShowBlockSpecialColorXColor(const Vector3& position) = 0;
    virtual void ShowCollect(const Vector3& position) = 0;
    // The colour effects' shake of the level root, the goal panel, the level title and the limit
    // counter (ShakeManager: registered in that order, then Shake(2000000, 5, 0.04)), and its end.
    virtual void ShakeScreen() = 0;
    virtual void StopShake() = 0;
};

// The level scene's failure routines used when no shuffle can make a move.
class IBoardOutcome {
public:
    virtual ~IBoardOutcome() = default;
    // Input off, the level popups cleaned, the chef's fail animation, warning and swap marker hidden.
    virtual void FailedState() = 0;
    // Music stopped, the level-fail jingle, the timer tick stopped.
    virtual void StopSoundFailed() = 0;
    // The level popup in its failed form (no continue).
    virtual void OnFailedLevel() = 0;
};

}  // namespace mw

namespace mw {
// The services used when the level scene hands none: nothing shown, copies land at once.
IBoardSpecialEffects* QuietSpecialEffects();
IBoardOutcome* QuietOutcome();
}  // namespace mw
