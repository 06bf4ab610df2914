// A single special firing: the line sweep, the range square and the colour scan, and the hit a special
// deals to a block. Each running effect holds a token, so input stays off and the board busy until its
// own refill.
#include <algorithm>
#include <cmath>

#include "board/Board.h"
#include "shell/sound/SoundManager.h"
#include "data/GameConfig.h"
#include "platform/core/Log.h"
#include "shell/WaitCache.h"

namespace mw {

namespace {

// Shared by the reservation pass and the sweep, the two places that must refuse a kind that is not
// a line.
constexpr const char* kLineKindError = "eSpecial_은 LINE_WIDTH 혹은 LINE_HEIGHT만 가능합니다.";
// Pause between the first step that finds both ends outside the board and the report that starts
// the refill.
constexpr float kLineEndWait = 0.25f;
constexpr float kRangeWait = 0.15f;
constexpr float kRangeEndWait = 0.25f;
constexpr float kColorWait = 0.16f;

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Firing and the special hit

void Board::ExplodeSpecial(Block* block, bool bImmediately) {
    (void)bImmediately;
    // A block without a special is ignored before any token is taken, so a second call for the
    // same block does nothing.
    if (!block || !block->isSpecialState()) return;
    // The kind must be copied here, because the reset below clears it and the switch still needs
    // it.
    const Block::E_Special kind = block->eSpecial();
    // Reset first, so that nothing fires it twice.
    block->ResetSpecial();
    switch (kind) {
        case Block::E_Special::LINE_WIDTH:
        case Block::E_Special::LINE_HEIGHT:
            ExplodeSpecialLine(block, kind, true);
            break;
        case Block::E_Special::RANGE:
            ManageTouchSpecialEffect(E_SpecialEffect::RANGE, true);
            StartBoardRoutine(ExplodeSpecialRangeRoutine(block));
            break;
        case Block::E_Special::COLOR:
            ManageTouchSpecialEffect(E_SpecialEffect::COLOR, true);
            StartBoardRoutine(ExplodeSpecialColorRoutine(block));
            break;
        default:
            break;
    }
}

// Passes a special's hit on to one block. ResolveBySpecial runs first and the special state is
// tested after it: a block that is a special then fires its own effect, which is how chains arise,
// and another one explodes normally. The result is false, with nothing touched, for an empty cell
// or a block still being turned into a special.
bool Board::ExplodeBlockBySpecial(Block* block) {
    if (!block || block->isCreatingSpecial) return false;
    block->ResolveBySpecial();
    if (block->isSpecialState()) {
        ExplodeSpecial(block, true);
    } else {
        ExplodeBlock(block, false);
    }
    return true;
}

// Common end of the effects. The refill is started before the token is given back, so the board
// does not count as free between the two.
void Board::OnExplodeSpecial(E_SpecialEffect token) {
    FillBlocks();
    ManageTouchSpecialEffect(token, false);
}

// ---------------------------------------------------------------------------------------------------
// Line

void Board::ExplodeSpecialLine(Block* block, Block::E_Special kind, bool bCallback) {
    // Starts one sweep from the block's cell. With bCallback false no token is taken and
    // onComplete stays empty, so the sweep ends silently and its caller has to see to the refill.
    if (!block || !Block::IsLineKind(kind)) return;
    DelegateSpecialEffect onComplete;
    if (bCallback) {
        onComplete = [this](E_SpecialEffect token) { OnExplodeSpecial(token); };
        ManageTouchSpecialEffect(E_SpecialEffect::LINE, true);
    }
    // From here on the sweep works with coordinates only, since its first step explodes the block.
    // Here row is the x index and column the y index.
    const int32_t x = block->row;
    const int32_t y = block->column;
    // The whole line is reserved before the first step, so range and colour collections made
    // during the sweep pass over blocks it has yet to reach.
    CheckExplodeSpecialLine(x, y, kind);
    StartBoardRoutine(ExplodeSpecialLineRoutine(x, y, 1, kind, std::move(onComplete), E_SpecialEffect::LINE));
}

// LINE_WIDTH keeps y and walks x; LINE_HEIGHT keeps x and walks y. Blocks already reserved are not
// reserved again.
void Board::CheckExplodeSpecialLine(int32_t x, int32_t y, Block::E_Special kind) {
    if (kind == Block::E_Special::LINE_WIDTH) {
        for (int32_t i = 0; i < _nSizeRow; ++i)
            if (Block* b = GetBlock(i, y); b && !b->isReserveExplode()) ReserveExplode(b);
    } else if (kind == Block::E_Special::LINE_HEIGHT) {
        for (int32_t i = 0; i < _nSizeColumn; ++i)
            if (Block* b = GetBlock(x, i); b && !b->isReserveExplode()) ReserveExplode(b);
    } else {
        log::Error(kLineKindError);
    }
}

// Each run handles the two cells at distance nNext and then starts another run for nNext + 1. From
// x = 2 on a board 7 wide, the steps hit 1 and 3, then 0 and 4, then 5, then 6; the fifth finds
// both sides outside and ends the sweep.
Routine Board::ExplodeSpecialLineRoutine(int32_t x, int32_t y, int32_t nNext, Block::E_Special kind,
                                         DelegateSpecialEffect onComplete, E_SpecialEffect token) {
    if (nNext == 1) {
        // The range and line combination also starts sweeps beside the tapped cell, which may lie
        // off the board. Such a sweep must still report, or the count of finished sweeps would
        // never be reached.
        if (!IsInBoard(x, y)) {
            if (onComplete && Block::IsLineKind(kind)) onComplete(token);
            co_return;
        }
        ExplodeImmediatelyBlock(x, y);
        _services.special->ShowSpecialLine(GetBoardPosition(x, y), kind, _nSizeColumn - y);
        PlaySFX(E_SFX::zib_sfx_special_block_knife_pop);
        co_await WaitCache::WaitForSeconds(GameConfig::SPECIAL_LINE_EXPLODE_INIT);
    }
    int32_t lowX = x, lowY = y, highX = x, highY = y;
    if (kind == Block::E_Special::LINE_WIDTH) {
        lowX = x - nNext;
        highX = x + nNext;
    } else if (kind == Block::E_Special::LINE_HEIGHT) {
        lowY = y - nNext;
        highY = y + nNext;
    } else {
        log::Error(kLineKindError);
        if (onComplete) onComplete(token);
        co_return;
    }
    const bool lowIn = IsInBoard(lowX, lowY);
    const bool highIn = IsInBoard(highX, highY);
    // One side may leave the board earlier than the other; the sweep goes on until both are
    // outside.
    if (lowIn) ExplodeBlockBySpecial(lowX, lowY);
    if (highIn) ExplodeBlockBySpecial(highX, highY);
    if (!lowIn && !highIn) {
        // Without a callback there is nothing to report, so the closing wait is skipped too.
        if (!onComplete) co_return;
        co_await WaitCache::WaitForSeconds(kLineEndWait);
        onComplete(token);
        co_return;
    }
    co_await WaitCache::WaitForSeconds(GameConfig::SPECIAL_LINE_EXPLODE_DIFF);
    // The callback is moved along from step to step, so only the last one holds it and a sweep
    // reports once.
    StartBoardRoutine(ExplodeSpecialLineRoutine(x, y, nNext + 1, kind, std::move(onComplete), token));
}

// ---------------------------------------------------------------------------------------------------
// Range

void Board::CheckExplodeSpecialRange(int32_t x, int32_t y, int32_t size, std::vector<Block*>& list) {
    list.clear();
    // Half the side without the centre: size 3 gives 1 and a 3 x 3 square, size 5 gives 2 and a 5
    // x 5 square.
    const int32_t h = static_cast<int32_t>(std::lround((size - 1) * 0.5));
    for (int32_t i = x - h; i <= x + h; ++i) {
        for (int32_t j = y - h; j <= y + h; ++j) {
            if (i == x && j == y) continue;
            Block* b = GetBlock(i, j);
            // Blocks reserved by another effect are left to it, and those taken here are reserved
            // at once so that later collections skip them.
            if (!b || b->isMoving || b->isReserveExplode()) continue;
            list.push_back(b);
            ReserveExplode(b);
        }
    }
}

Routine Board::ExplodeSpecialRangeRoutine(Block* block) {
    _services.special->ShowSpecialRange(block->GetPosition());
    co_await WaitCache::WaitForSeconds(kRangeWait);
    PlaySFX(E_SFX::zib_sfx_special_block_pot_pop);
    // The list is a member shared with the range and range combination and is cleared by each
    // collection.
    CheckExplodeSpecialRange(block->row, block->column, 3, _listBlockWithBomb);
    ExplodeImmediatelyBlock(block, false);
    // Hits may fire other specials; their collections come in later steps, but the walk keeps its own
    // copy all the same.
    const std::vector<Block*> hits = _listBlockWithBomb;
    for (Block* b : hits) ExplodeBlockBySpecial(b);
    co_await WaitCache::WaitForSeconds(kRangeEndWait);
    OnExplodeSpecial(E_SpecialEffect::RANGE);
}

// ---------------------------------------------------------------------------------------------------
// Colour

bool Board::IsColorTarget(const Block* block, int32_t x, int32_t y, int32_t nColor) const {
    // The cell of the effect itself, moving blocks, other specials and blocks already reserved are
    // not targets, even when the colour matches.
    return block && !(block->row == x && block->column == y) && block->blockType() == nColor && !block->isMoving &&
           !block->isSpecialState() && !block->isReserveExplode() && block->isLayered() &&
           block->isTouchEnableState();
}

// Appends to the list without clearing it. Both the list and the action are optional.
void Board::CheckExplodeSpecialColor(int32_t x, int32_t y, int32_t nColor, std::vector<Block*>* list,
                                     const DelegateExecuteCheckSpecialColor& action) {
    for (int32_t i = 0; i < _nSizeRow; ++i) {
        for (int32_t j = 0; j < _nSizeColumn; ++j) {
            Block* b = GetBlock(i, j);
            if (!IsColorTarget(b, x, y, nColor)) continue;
            if (list) list->push_back(b);
            if (action) action(b);
        }
    }
}

Routine Board::ExplodeSpecialColorRoutine(Block* block) {
    const int32_t effect = ShowColorEffect(block->GetPosition(), block->blockType());
    co_await WaitCache::WaitForSeconds(kColorWait);
    // The code and position are taken before the block explodes, because the copies sent later
    // still need them.
    const E_MapData code = block->eMapDataNormal();
    const Vector3 at = block->GetPosition();
    ShakeScreenAtColor();
    std::vector<Block*> targets;
    // Targets explode one at a time with a pause between them; reserving all of them at once keeps
    // other collections from taking those still waiting.
    auto claim = [this](Block* b) { ReserveExplode(b); };
    CheckExplodeSpecialColor(block->row, block->column, block->blockType(), &targets, claim);
    ExplodeImmediatelyBlock(block, false);
    for (size_t i = 0; i < targets.size(); ++i) {
        PlaySFX(E_SFX::zib_sfx_special_block_blender_fly);
        // Each copy gets its own depth, 0 for the first, -0.1 for the second and -0.2 for the
        // third.
        _services.special->ShowBlockSpecialColor(block->blockType(), code, targets[i], at,
                                                 -0.1f * static_cast<float>(i));
        ExplodeBlock(targets[i], true);
        co_await WaitCache::WaitForSeconds(GameConfig::SPECIAL_COLOR_DIFF);
    }
    co_await WaitCache::WaitForSeconds(GameConfig::BLOCK_GATHER_AT_COLOR);
    EndColorEffect(effect);
    StopShakeScreenAtColor();
    OnExplodeSpecial(E_SpecialEffect::COLOR);
}

int32_t Board::ShowColorEffect(const Vector3& position, int32_t nColor) {
    const int32_t effect = _services.special->ShowSpecialColor(position, nColor);
    _listColorEffect.push_back(effect);
    return effect;
}

void Board::EndColorEffect(int32_t nEffect) {
    auto it = std::find(_listColorEffect.begin(), _listColorEffect.end(), nEffect);
    // Only one entry is removed, so two running effects with the same number each take out their
    // own.
    if (it != _listColorEffect.end()) _listColorEffect.erase(it);
    _services.special->EndColor(nEffect);
}

// Colour effects may overlap (a chain can fire two): the shake starts with the first and stops with
// the last, so the shaken objects end where they rest.
void Board::ShakeScreenAtColor() {
    if (_nShakeCount++ == 0) _services.special->ShakeScreen();
}

void Board::StopShakeScreenAtColor() {
    // A stop without a matching start is ignored, which keeps the count from going negative and
    // spoiling the next start.
    if (_nShakeCount <= 0) return;
    if (--_nShakeCount == 0) _services.special->StopShake();
}

}  // namespace mw
