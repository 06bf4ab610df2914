// The idle hint, the shuffle of a board without a possible tap, and the end of a level that no
// shuffle can save.
#include <algorithm>
#include <string>

#include "board/Board.h"
#include "board/BoardUtility.h"
#include "data/GameConfig.h"
#include "data/table/TableManager.h"
#include "platform/core/Log.h"
#include "shell/WaitCache.h"
#include "ui/localization/TextSource.h"
#include "ui/popup/PopupCommon.h"
#include "ui/popup/PopupManager.h"

namespace mw {

namespace {

// Key of the config row that hintDelay reads its seconds from.
constexpr int32_t kConfigHintDelay = 12;
constexpr int32_t kStringNoMatch = 140000;
constexpr float kShuffleShowWait = 1.0f;
constexpr float kShuffleMoveWait = 1.5f;
// Largest group the hint puts up with: a single group of five or more calls the whole hint off.
constexpr size_t kHintMaxGroup = 4;

bool SameCell(const Block* b, const Coordinates& c) { return b->row == c.row && b->column == c.column; }

}  // namespace

// Reads the delay lazily: a negative _nHintDelay means it has not been read yet. While the tables
// are still loading or the row is missing it stays negative and the next call tries again; once it
// is 0 or more it is returned without a lookup.
float Board::hintDelay() {
    if (_nHintDelay < 0.0f) {
        if (TableManager* tables = TableManager::TryGet(); tables && tables->isLoadComplete()) {
            if (const Table_configRow* row = tables->GetconfigRow(kConfigHintDelay))
                _nHintDelay = static_cast<float>(row->value);
        }
    }
    return _nHintDelay;
}

// ---------------------------------------------------------------------------------------------------
// Hint

Routine Board::CheckHintRoutine() {
    const float delay = hintDelay();
    if (delay < 0.0f) co_return;  // no tables: no hint
    co_await WaitForSeconds{delay};
    // Called after the wait but ahead of the scan, so it happens even when the scan then finds
    // nothing to hint.
    _services.itemBar->ShowWantAni();
    _listHintCandidate.clear();
    for (int32_t i = 0; i < _dicBlockGroup.size(); ++i) {
        const std::vector<Block*>& group = _dicBlockGroup.At(i);
        // One group that is too large ends the routine, and so does one special block below. The
        // list is emptied first so that keys of groups already walked do not stay behind in the
        // member.
        if (group.size() > kHintMaxGroup) {
            _listHintCandidate.clear();
            co_return;
        }
        for (const Block* b : group) {
            if (b->eSpecial() != Block::E_Special::NONE) {
                _listHintCandidate.clear();
                co_return;
            }
        }
        // The list holds keys, not positions: with a first index of 1, the group at position 3 is
        // stored as 4, which is what Find takes below.
        if (group.size() >= 2) _listHintCandidate.push_back(_dicBlockGroup.firstIndex() + i);
    }
    if (_listHintCandidate.empty()) co_return;
    // Shuffling the keys and taking the front one picks a random group; all blocks of that group
    // get the hint effect.
    ShuffleList(_listHintCandidate);
    if (const std::vector<Block*>* group = _dicBlockGroup.Find(_listHintCandidate.front()))
        for (const Block* b : *group) _services.effects->ShowHint(b->GetPosition());
}

// ---------------------------------------------------------------------------------------------------
// Shuffle

void Board::ExecuteShuffle() {
    // One shuffle runs at a time: the flag is set before the routine starts and the routine clears
    // it after the blocks have moved, so calls in between do nothing.
    if (_bShowShuffle) return;
    _bShowShuffle = true;
    StartBoardRoutine(ExecuteShuffleRoutine());
}

// Deals the blocks out over the cells they already occupy, with one pair fixed in advance: two
// touching cells receive two blocks of one colour, the rest land anywhere. If there are no such
// cells or no such colour, no deal can help and NoMatchGame takes over. Touch goes off at the
// start, and the routine does not turn it on again itself.
Routine Board::ExecuteShuffleRoutine() {
    SetTouchEnabled(E_ButtonEnabled::ALL, false);

    std::vector<Block*> candidates;
    for (int32_t x = 0; x < _nSizeRow; ++x) {
        for (int32_t y = 0; y < _nSizeColumn; ++y) {
            Block* b = _listBlock[x][y];
            if (b && b->IsShow() && b->isGravity() && (b->isNormal() || b->isTouchEnableState())) candidates.push_back(b);
        }
    }
    if (candidates.size() < 2) {
        NoMatchGame();
        co_return;
    }
    std::vector<Block*> listOriginalPosition = candidates;  // the cells to deal out, in board order
    // The copies made before and after this call hold the same blocks in different order. That
    // difference is what mixes the board, as block i of one list later goes to cell i of the
    // other.
    ShuffleList(candidates);
    std::vector<Block*> listBlockOriginal = candidates;  // the blocks to move, shuffled

    // Two touching candidate cells, not split by a partition.
    Coordinates cellA, cellB;
    bool bPair = false;
    // The candidates are already shuffled, so the pair of cells found first varies from one
    // shuffle to the next.
    for (size_t i = 0; i < candidates.size() && !bPair; ++i) {
        Block* b = candidates[i];
        static constexpr int32_t kDx[4] = {1, -1, 0, 0};
        static constexpr int32_t kDy[4] = {0, 0, 1, -1};
        for (int32_t k = 0; k < 4; ++k) {
            Block* n = GetBlock(b->row + kDx[k], b->column + kDy[k]);
            // Blocks dropped earlier in the walk are no longer in the working list.
            if (!n || std::find(candidates.begin() + static_cast<std::ptrdiff_t>(i), candidates.end(), n) == candidates.end())
                continue;
            if (IsDivideByPartition(b, n)) continue;
            cellA = Coordinates(b->row, b->column);
            cellB = Coordinates(n->row, n->column);
            bPair = true;
            break;
        }
    }
    if (!bPair) {
        NoMatchGame();
        co_return;
    }

    // Two blocks of one colour.
    Block* p = nullptr;
    Block* q = nullptr;
    for (size_t i = 0; i < listBlockOriginal.size() && !q; ++i) {
        p = listBlockOriginal[i];
        // A negative type is no colour; without this skip, two such blocks could pass as a
        // matching pair.
        if (p->blockType() < 0) continue;
        for (size_t j = i + 1; j < listBlockOriginal.size(); ++j) {
            if (listBlockOriginal[j]->blockType() == p->blockType()) {
                q = listBlockOriginal[j];
                break;
            }
        }
    }
    if (!q) {
        NoMatchGame();
        co_return;
    }

    // Takes the two reserved cells out of the deal. It compares coordinates rather than p and q,
    // because those two blocks may stand anywhere on the board. Two removals are expected; a third
    // is logged but still carried out.
    int32_t nRemoved = 0;
    for (auto it = listOriginalPosition.begin(); it != listOriginalPosition.end();) {
        if (SameCell(*it, cellA) || SameCell(*it, cellB)) {
            if (++nRemoved > 2) {
                log::Error("셔플시 이동할 포지션을 2번 초과하여 지웠습니다. listOriginalPosition (" +
                           std::to_string((*it)->row) + "," + std::to_string((*it)->column) + ")");
            }
            it = listOriginalPosition.erase(it);
        } else {
            ++it;
        }
    }
    // Both lists are now shorter by two: ten candidates leave eight blocks for eight cells.
    listBlockOriginal.erase(std::remove_if(listBlockOriginal.begin(), listBlockOriginal.end(),
                                           [p, q](const Block* b) { return b == p || b == q; }),
                            listBlockOriginal.end());
    _services.effects->ShowShuffle();
    co_await WaitCache::WaitForSeconds(kShuffleShowWait);

    // The cells as they are before any move.
    std::vector<Coordinates> cells;
    cells.reserve(listOriginalPosition.size());
    for (const Block* b : listOriginalPosition) cells.emplace_back(b->row, b->column);
    if (listBlockOriginal.size() != cells.size()) {
        log::Error("listBlockOriginal.Count:" + std::to_string(listBlockOriginal.size()) +
                   ", listOriginalPosition.Count:" + std::to_string(cells.size()) +
                   " - 리스트 갯수가 같지 않습니다! currentLevel : " + std::to_string(_nCurrentLevel));
    }
    // The two blocks of one colour go onto the two touching cells, so the dealt board has at least
    // this pair side by side.
    p->ShuffleMove(cellB.row, cellB.column);
    q->ShuffleMove(cellA.row, cellA.column);
    // The shorter length bounds the deal, so a mismatch logged above cannot index past the end of
    // either list.
    const size_t n = std::min(listBlockOriginal.size(), cells.size());
    for (size_t i = 0; i < n; ++i) {
        if (cells[i].row < 0 || cells[i].column < 0) {
            log::Error("listOriginalPosition의 좌표가 이상합니다. - (" + std::to_string(cells[i].row) + "," +
                       std::to_string(cells[i].column) + ")");
        }
        listBlockOriginal[i]->ShuffleMove(cells[i].row, cells[i].column);
    }
    listOriginalPosition.clear();
    listBlockOriginal.clear();
    co_await WaitCache::WaitForSeconds(kShuffleMoveWait);

    // The flag drops before the two calls below, so an ExecuteShuffle reached from them can start
    // a new shuffle.
    _bShowShuffle = false;
    RefreshBlockState(true);
    ExecuteByGameState();
}

// ---------------------------------------------------------------------------------------------------
// No-match

void Board::NoMatchGame() {
    // A missing text leaves the box empty; it does not keep the level from ending.
    const std::string text = LocalString(kStringNoMatch).value_or(std::string{});
    PopupCommon* box = PopupManager::Instance()->Show<PopupCommon>(E_Resource::PopupCommon);
    if (!box) {
        // Without the message box the level still has to end.
        log::Error("Board: no message box for the no-match end");
        OnNoMatchGame();
        return;
    }
    // A level started again meanwhile is not the one that ran out of moves.
    box->SetType(text, [self = Ref<Board>(this), generation = _nLevelGeneration] {
        if (self && self->levelGeneration() == generation) self->OnNoMatchGame();
    });
}

// Reached from the message box's callback, or straight from NoMatchGame when no box could be
// shown.
void Board::OnNoMatchGame() {
    _services.outcome->FailedState();
    _services.outcome->StopSoundFailed();
    _services.outcome->OnFailedLevel();
}

// ---------------------------------------------------------------------------------------------------
// Random plain block

Block* Board::GetRandomNormalBlock() {
    // The member list serves as working space. It is cleared on entry and again before a block is
    // returned, so it keeps no block pointers from one call to the next.
    std::vector<Block*>& list = _listRemainBlockBonus;
    list.clear();
    for (int32_t x = 0; x < _nSizeRow; ++x)
        for (int32_t y = 0; y < _nSizeColumn; ++y)
            if (Block* b = _listBlock[x][y]; b && !b->IsExistChild() && !b->isSpecialState()) list.push_back(b);
    // Second choice, used when the first pass found no block without a child or special state:
    // layered blocks that carry a child or are colour specials. If this finds nothing either, the
    // result is null and the caller has to test for it.
    if (list.empty()) {
        for (int32_t x = 0; x < _nSizeRow; ++x)
            for (int32_t y = 0; y < _nSizeColumn; ++y)
                if (Block* b = _listBlock[x][y]; b && (b->IsExistChild() || b->eSpecial() == Block::E_Special::COLOR) &&
                                                 b->isLayered())
                    list.push_back(b);
    }
    if (list.empty()) return nullptr;
    ShuffleList(list);
    Block* chosen = list.front();
    list.clear();
    return chosen;
}

}  // namespace mw
