/*
 * Reads the special-drop rules of a level and applies them to the blocks that enter during a turn.
 * SetData turns the map layer into rules and marked row indices, ResetData opens a turn, and
 * SetChild then walks the rules in order, placing pieces while a rule's limits and chance allow.
 * Counts of placed pieces live in the rules, per turn and per level, while the number on the board
 * is counted afresh at every check.
 */
#include "board/BlockSpecialDrops.h"

#include "board/Block.h"
#include "board/Board.h"
#include "board/BoardUtility.h"
#include "platform/core/Random.h"
#include "platform/engine/StaticState.h"

namespace mw {

std::array<bool, 9>& BlockSpecialDropsProbability::appearPositionList() {
    // The array is made on first use and stays at one address; a static reset only sets its marks
    // back to false.
    static std::array<bool, 9>* list = [] {
        auto* made = new std::array<bool, 9>{};
        RegisterStaticReset([made] { made->fill(false); });
        return made;
    }();
    return *list;
}

void BlockSpecialDropsProbability::Initialize(const Board* board, E_MapData eMapData_, int32_t nMaxTotalCountInBoard_,
                                              int32_t nMaxCountInTurn_, int32_t nProbabilityPercentage_,
                                              int32_t nMaxTotalMakeCount_) {
    _board = Ref<Board>(const_cast<Board*>(board));
    _eMapData = eMapData_;
    _nMaxTotalCountInBoard = nMaxTotalCountInBoard_;
    _nMaxCountInTurn = nMaxCountInTurn_;
    _nProbabilityPercentage = nProbabilityPercentage_;
    _nMaxTotalMakeCount = nMaxTotalMakeCount_;
    // Pieces the map placed count toward the level's maximum.
    _nCurrentMakeCount = GetBlockCountInBoard(board, eMapData_);
}

bool BlockSpecialDropsProbability::IsInvalid() const {
    // The two counters come first because they are cheap, then the scan of the board; the random
    // draw is made only when no limit stops the rule. A limit of 0 switches the rule off.
    if (_nCurrentMakeCount >= _nMaxTotalMakeCount) return true;
    if (_nMakeCountInTurn >= _nMaxCountInTurn) return true;
    if (IsOverTotalCountInBoard()) return true;
    // A chance of p percent: a draw in 0..99 below p places, so 0 never places and 100 always does.
    return random::Range(0, 100) >= _nProbabilityPercentage;
}

bool BlockSpecialDropsProbability::IsOverTotalCountInBoard() const {
    return GetBlockCountInBoard(_board.get(), _eMapData) >= _nMaxTotalCountInBoard;
}

int32_t BlockSpecialDropsProbability::GetBlockCountInBoard(const Board* board, E_MapData eMapData_) {
    if (!board) return 0;
    int32_t count = 0;
    for (int32_t y = 0; y < board->sizeColumn(); ++y) {
        for (int32_t x = 0; x < board->sizeRow(); ++x) {
            const Block* b = board->GetBlock(x, y);
            if (b && b->GetMapData() == eMapData_) ++count;
        }
    }
    return count;
}

void BlockSpecialDrops::SetData(const Board* board, const MapLevelLayerLayer* specialDrops, int32_t nSizeRow) {
    _bExist = false;
    if (!specialDrops) return;
    _listBlockAppearProbability.clear();
    std::array<bool, 9>& appear = BlockSpecialDropsProbability::appearPositionList();
    // The rule pool and the mark array both have nine entries, so the width is held within 0..9.
    const int32_t w = nSizeRow < 0 ? 0 : (nSizeRow > 9 ? 9 : nSizeRow);
    for (int32_t x = 0; x < w; ++x) {
        const E_MapData code = specialDrops->GetData(x);
        if (code != E_MapData::NONE) {
            // Rules sit in a fixed array, so the pointers in the list stay valid as it grows.
            BlockSpecialDropsProbability& rule = _arrPool[static_cast<size_t>(x)];
            // Each rule owns four properties in a row: rule 2 reads 8 to 11.
            rule.Initialize(board, code, specialDrops->GetPropertyValue(4 * x), specialDrops->GetPropertyValue(4 * x + 1),
                            specialDrops->GetPropertyValue(4 * x + 2), specialDrops->GetPropertyValue(4 * x + 3));
            _listBlockAppearProbability.push_back(&rule);
        }
        // The marks fill the layer's second row: with width 7, the mark for index 2 is cell 9.
        const bool marked = specialDrops->GetData(w + x) == E_MapData::SYSTEM_GUIDES_DROPS;
        appear[static_cast<size_t>(x)] = marked;
        if (marked) _bExist = true;
    }
}

void BlockSpecialDrops::ResetData() {
    _bCheckedCurrentTurn = false;
    for (BlockSpecialDropsProbability* rule : _listBlockAppearProbability) rule->ResetTurn();
}

void BlockSpecialDrops::SetChild(Board* board, std::vector<Block*>& newBlocks) {
    if (_bCheckedCurrentTurn) return;
    // Set before the test for empty lists, so a call without new blocks uses up the turn too.
    _bCheckedCurrentTurn = true;
    if (_listBlockAppearProbability.empty() || newBlocks.empty()) return;
    const IBoardGoals* goals = board ? board->services().goals : nullptr;
    size_t p = 0;
    bool shuffled = false;
    for (BlockSpecialDropsProbability* rule : _listBlockAppearProbability) {
        const int32_t c = ToInt(rule->eMapData());
        const bool bringDown = c > ToInt(E_MapData::BASE_BLOCKS_BRINGDOWN_MIN) && c < ToInt(E_MapData::BASE_BLOCKS_BRINGDOWN_MAX);
        // When goals are collected in sequence, a bring-down item drops only while it is the
        // current mission.
        if (bringDown && goals && goals->isSequenceCollect() && !goals->IsCurrentMission(rule->eMapData())) continue;
        // Every further piece needs a new draw: at 50 percent a rule places one piece half the
        // time and a second a quarter of the time, limits permitting.
        while (!rule->IsInvalid()) {
            if (!shuffled) {
                ShuffleList(newBlocks);
                shuffled = true;
            }
            Block* block = newBlocks[p];
            block->ResetBlockType();
            block->ResetSpecial();
            block->SetChild(rule->eMapData());
            rule->CountPlaced();
            // The position carries over from rule to rule, so no block gets two special drops in
            // one call.
            if (++p >= newBlocks.size()) return;
        }
    }
}

}  // namespace mw
