// The entries through which the grid reaches specials, the shuffle, the idle hint and portals.
//
// Firing specials, their combinations, the shuffle, the hint and portals are not part of this
// board yet. Until they are, a tapped special only clears its own cell (a combination clears the
// cells of its group) and refills, a dead board at rest acts on its state as if it could be played,
// the hint timer waits without showing anything, and no cell is a portal.
#include "board/Board.h"
#include "platform/core/Log.h"

namespace mw {

void Board::ExplodeSpecial(Block* block, bool bImmediately) {
    (void)bImmediately;
    if (!block || !block->isSpecialState()) return;
    block->ResetSpecial();
    ManageTouchSpecialEffect(E_SpecialEffect::PREVENT, true);
    ExplodeImmediatelyBlock(block, false);
    FillBlocks();
    ManageTouchSpecialEffect(E_SpecialEffect::PREVENT, false);
}

void Board::ExplodeSpecialMix(Block* tapped, std::vector<Block*> group) {
    (void)tapped;
    ManageTouchSpecialEffect(E_SpecialEffect::PREVENT, true);
    for (Block* member : group) {
        member->ResetBlockType();
        member->ResetSpecial();
        ExplodeImmediatelyBlock(member, false);
    }
    FillBlocks();
    ManageTouchSpecialEffect(E_SpecialEffect::PREVENT, false);
}

void Board::ExecuteShuffle() {
    if (_bShowShuffle) return;
    log::Warning("Board: no possible tap and no shuffle; the board goes on as it is");
    ExecuteByGameState();
}

Routine Board::CheckHintRoutine() { co_return; }

void Board::ResetPortals() {}

void Board::RegisterPortalTile(Tile* tile) { (void)tile; }

bool Board::isPortalExist() const { return false; }

bool Board::IsPortalIn(int32_t x, int32_t y) const {
    (void)x;
    (void)y;
    return false;
}

bool Board::IsPortalOut(int32_t x, int32_t y) const {
    (void)x;
    (void)y;
    return false;
}

Tile* Board::GetPortalOut(int32_t x, int32_t y) const {
    (void)x;
    (void)y;
    return nullptr;
}

}  // namespace mw
