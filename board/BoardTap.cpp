// Groups, the tap, pops and gathers, neighbour hits, goal counts and the refill.
#include <algorithm>

#include "board/BlockDropsManager.h"
#include "board/Board.h"
#include "data/GameConfig.h"
#include "shell/ObjectPool.h"
#include "shell/WaitCache.h"

namespace mw {

using BlockList = std::vector<Block*>;

// ---------------------------------------------------------------------------------------------------
// Regrouping

void Board::RefreshBlockState(bool bSpecialMixReady) {
    // Groups are rebuilt from nothing, so every visit mark must be down first; a mark left up
    // would keep its block out of all groups.
    for (int32_t x = 0; x < _nSizeRow; ++x)
        for (int32_t y = 0; y < _nSizeColumn; ++y) _listTile[x][y]->isCheckSpecial = false;
    // Clearing ends the life of every group list, so no reference to one may be kept across a
    // regroup. The running index is not reset here, so an index from an earlier pass does not
    // match a new group by accident.
    _dicBlockGroup.Clear();

    for (int32_t x = 0; x < _nSizeRow; ++x) {
        for (int32_t y = 0; y < _nSizeColumn; ++y) {
            Block* seed = _listBlock[x][y];
            if (!seed || _listTile[x][y]->isCheckSpecial) continue;
            BlockList& group = _dicBlockGroup.Add(_nGourpIndex);
            // The search fills the stored list directly through the reference, starting with the
            // seed.
            SearchSameBlock(seed, x, y, group);

            const size_t n = group.size();
            Block::E_Special shape = Block::E_Special::NONE;
            // Neighbouring specials form one group whatever their kinds. Their mix effect goes on
            // only when the caller says the board is ready: the rest check passes true,
            // OnBlockGather passes false while blocks may still fall. A lone special always loses
            // the effect.
            if (seed->isSpecialState()) {
                if (n > 1 && bSpecialMixReady) {
                    for (Block* b : group) b->SetActiceMixReadyEffect(true);
                } else if (n == 1) {
                    seed->SetActiceMixReadyEffect(false);
                }
            } else if (n >= static_cast<size_t>(GameConfig::COLOR_COUNT_MIN)) {
                // The first threshold met decides, so colour takes precedence over range and range
                // over line when a group is large enough for several.
                shape = Block::E_Special::SHAPE_COLOR;
            } else if (n >= static_cast<size_t>(GameConfig::RANGE_COUNT_MIN)) {
                shape = Block::E_Special::SHAPE_RANGE;
            } else if (n >= static_cast<size_t>(GameConfig::LINE_COUNT_MIN)) {
                // Here row is the x coordinate and column is y. A group over x 2..4 and y 1..2
                // spans 2 against 1 and gets SHAPE_LINE_HEIGHT; one over x 2..3 and y 1..3 spans 1
                // against 2 and gets SHAPE_LINE_WIDTH.
                int32_t minX = seed->row, maxX = seed->row, minY = seed->column, maxY = seed->column;
                for (const Block* b : group) {
                    minX = std::min(minX, b->row);
                    maxX = std::max(maxX, b->row);
                    minY = std::min(minY, b->column);
                    maxY = std::max(maxY, b->column);
                }
                // A square or wider group makes the upright line.
                shape = (maxX - minX) >= (maxY - minY) ? Block::E_Special::SHAPE_LINE_HEIGHT
                                                       : Block::E_Special::SHAPE_LINE_WIDTH;
            }
            // All members receive the shape, so whichever one is tapped can become the special.
            for (Block* b : group) b->SetSpecial(_nGourpIndex, shape);
            ++_nGourpIndex;
        }
    }
}

// Depth first, neighbours in the order left, right, down, up; the list is the visiting order. The
// join rule is symmetric, so a neighbour that joins is never in an earlier group: the tile's visit
// mark tells "already in this list".
void Board::SearchSameBlock(Block* block, int32_t x, int32_t y, BlockList& list) {
    // The block is listed and marked before its neighbours are searched, so the recursion cannot
    // come back to it and goes at most one level deep per board cell.
    list.push_back(block);
    _listTile[x][y]->isCheckSpecial = true;
    static constexpr int32_t kDx[4] = {-1, 1, 0, 0};
    static constexpr int32_t kDy[4] = {0, 0, -1, 1};
    for (int32_t i = 0; i < 4; ++i) {
        const int32_t nx = x + kDx[i];
        const int32_t ny = y + kDy[i];
        if (!IsInBoard(nx, ny)) continue;
        Block* neighbour = _listBlock[nx][ny];
        if (!neighbour || _listTile[nx][ny]->isCheckSpecial) continue;
        if (IsSameBlockCommonCondition(block, neighbour)) SearchSameBlock(neighbour, nx, ny, list);
    }
}

// A partition overrules everything else. Past it, specials join regardless of colour or movement,
// while ordinary blocks must both be still, touchable and of one type. Testing both sides alike is
// what keeps the rule symmetric, as SearchSameBlock requires.
bool Board::IsSameBlockCommonCondition(const Block* block, const Block* neighbour) const {
    if (!neighbour || IsDivideByPartition(block, neighbour)) return false;
    if (block->isSpecialState()) return neighbour->isSpecialState();
    return !neighbour->isSpecialState() && !block->isMoving && !neighbour->isMoving && block->isTouchEnableState() &&
           neighbour->isTouchEnableState() && block->blockType() == neighbour->blockType();
}

// The pair is sorted by x first, so the answer is the same in either argument order. Only the edge
// between the two counts: a right partition on the left tile or a left one on the right tile.
// Blocks sharing an x are never divided.
bool Board::IsDivideByPartition(const Block* a, const Block* b) const {
    if (!_bExistPartitionTile || a->row == b->row) return false;
    const Block* left = a->row < b->row ? a : b;
    const Block* right = a->row < b->row ? b : a;
    const Tile* leftTile = GetTile(left->row, left->column);
    const Tile* rightTile = GetTile(right->row, right->column);
    if (!leftTile || !rightTile || !leftTile->baseTile() || !rightTile->baseTile()) return false;
    return leftTile->baseTile()->eMapData() == E_MapData::BASE_TILES_PARTITION_RIGHT ||
           rightTile->baseTile()->eMapData() == E_MapData::BASE_TILES_PARTITION_LEFT;
}

// ---------------------------------------------------------------------------------------------------
// The tap

bool Board::OnTouchBlock(Block* block) {
    // The result tells whether the tap was carried out. Every false return comes before Decrease,
    // so a refused tap costs no move, including one on a lone ordinary block.
    if (!block) return false;
    if (!_services.limit->IsRemainCount()) return false;
    BlockList* group = _dicBlockGroup.Find(block->groupIndex());
    if (!group) return false;
    if (group->size() == 1 && !block->isSpecialState()) {
        block->PlayNoneMatch();
        return false;
    }

    // Old special-drop data has to go before this tap's pops, since FillBlocks later asks the same
    // object whether special drops exist.
    BlockDropsManager::Instance()->blockSpecialDrops.ResetData();
    // The move is spent before anything pops, so the last one may already have set FAIL.
    // CheckClearCondition therefore still accepts goals in FAIL and can turn it into CLEAR.
    _services.limit->Decrease();
    SetTouchEnabled(E_ButtonEnabled::ALL, false);

    if (block->isSpecialState()) {
        if (group->size() >= 2) {
            ExplodeSpecialMix(block, *group);
        } else {
            ExplodeSpecial(block, false);
        }
        return true;
    }

    // The members are walked over a copy: a hit can chain into other pops while they are processed.
    ObjectPool<BlockList>& pool = *ObjectPool<BlockList>::Instance();
    std::shared_ptr<BlockList> members = pool.Get();
    members->clear();

    if (block->isSpecialShape()) {
        // The tapped block survives as the coming special, so it leaves the group before the
        // members are copied and popped. The flag stays up until BlockGatherRoutine finishes the
        // change.
        block->isCreatingSpecial = true;
        group->erase(std::remove(group->begin(), group->end(), block), group->end());
        members->assign(group->begin(), group->end());
        const Vector3 at = block->GetPosition();
        // A child takes the hit in the block's place: the block counts for the goals only if that
        // hit removed the child, and neither its tile nor its neighbours are touched.
        if (block->IsExistChild()) {
            block->Resolve();
            if (!block->IsExistChild()) CheckClearCondition(block->eMapDataNormal(), at, 0.0f);
        } else {
            CheckClearCondition(block->eMapDataNormal(), at, 0.0f);
            ExplodeTile(GetTile(block->row, block->column));
            CheckAroundMatch(block);
        }
        for (Block* member : *members) {
            // The flying copy starts from the member's position, so it is shown before the member
            // pops.
            _services.effects->ShowCreateSpecial(block->blockType(), block->eMapData(), member->GetPosition(), at);
            ExplodeImmediatelyBlock(member, true);
        }
        StartBoardRoutine(BlockGatherRoutine(Ref<Block>(block)));
    } else {
        members->assign(group->begin(), group->end());
        for (Block* member : *members) ExplodeBlock(member, true);
        StartBoardRoutine(BlockExplodeRoutine());
    }
    members->clear();
    pool.Release(std::move(members));
    return true;
}

// The token is held over the wait and the refill and released last. Releasing it runs the rest
// check, which is needed even when the refill set nothing falling.
Routine Board::BlockExplodeRoutine() {
    ManageTouchSpecialEffect(E_SpecialEffect::PREVENT, true);
    co_await WaitCache::WaitForSeconds(GameConfig::BLOCK_EXPLODE_WAIT);
    OnBlockGather();
    ManageTouchSpecialEffect(E_SpecialEffect::PREVENT, false);
}

Routine Board::BlockGatherRoutine(Ref<Block> block) {
    ManageTouchSpecialEffect(E_SpecialEffect::PREVENT, true);
    // The preview shape is needed after the wait, so it is saved before the block's special is
    // reset.
    const Block::E_Special preview = block->eSpecial();
    block->ResetSpecial();
    block->SetSpecialSprite(Block::E_Special::NONE);
    co_await WaitCache::WaitForSeconds(GameConfig::BLOCK_CREATE_SPECIAL);
    // The block may have gone during the wait; the refill and the token's release below must
    // happen regardless.
    if (Block* b = block.get()) {
        b->isCreatingSpecial = false;
        const int32_t k = static_cast<int32_t>(preview);
        // Each preview value from 0 to 3 has its finished special four higher, so 2 becomes 6.
        // Other values leave the block ordinary.
        if (k >= 0 && k <= 3) b->SetSpecial(static_cast<Block::E_Special>(k + 4));
        _services.effects->ShowCreateSpecial(b->transform(), b->GetPosition());
    }
    OnBlockGather();
    ManageTouchSpecialEffect(E_SpecialEffect::PREVENT, false);
}

// Blocks move first so that the regroup sees the new layout. Only block touch opens here, allowing
// taps while others still fall; the buttons wait for the rest check. Outside PLAYING the switch
// refuses to open.
void Board::OnBlockGather() {
    FillBlocks();
    RefreshBlockState(false);
    SetTouchEnabled(E_ButtonEnabled::BLOCK_TOUCH, true);
}

// ---------------------------------------------------------------------------------------------------
// Pops, hits and goals

void Board::ExplodeBlock(Block* block, bool bAroundMatch) {
    if (!block) return;
    if (block->isSpecialState()) {
        ExplodeSpecial(block, true);
        return;
    }
    // Code and position are read before Explode, which may change them. If Explode refuses, no
    // goal, tile or neighbour is affected.
    const E_MapData code = block->eMapData();
    const Vector3 at = block->GetPosition();
    if (!block->Explode()) return;
    CheckClearCondition(code, at, 0.0f);
    ExplodeTile(GetTile(block->row, block->column));
    if (bAroundMatch) CheckAroundMatch(block);
}

// Unlike ExplodeBlock this has no branch for specials. OnTouchBlock uses it for members gathered
// around an ordinary block, and such a group holds no specials.
void Board::ExplodeImmediatelyBlock(Block* block, bool bAroundMatch) {
    if (!block) return;
    const E_MapData code = block->eMapData();
    const Vector3 at = block->GetPosition();
    if (!block->ExplodeImmediately()) return;
    CheckClearCondition(code, at, 0.0f);
    ExplodeTile(GetTile(block->row, block->column));
    if (bAroundMatch) CheckAroundMatch(block);
}

void Board::ExplodeTile(Tile* tile) {
    if (!tile || !tile->Resolve()) return;
    ChildBase* hidden = tile->hiddenTile();
    if (!hidden) return;
    const E_MapData code = hidden->eMapData();
    if (!Tile::IsExcavateHiddenTile(code)) return;
    // The goal's flying copy reads the object's tiles, so the report comes before the clear.
    CheckClearCondition(code, hidden->transform()->position(), 0.0f);
    // The clear goes by code, not by this tile, because one hidden object can lie under several
    // tiles.
    Tile::ClearHiddenTile(code);
}

void Board::CheckAroundMatch(Block* block) {
    if (!block) return;
    const int32_t g = block->groupIndex();
    const int32_t x = block->row;
    const int32_t y = block->column;
    static constexpr int32_t kDx[4] = {1, -1, 0, 0};
    static constexpr int32_t kDy[4] = {0, 0, 1, -1};
    for (int32_t i = 0; i < 4; ++i) {
        Block* neighbour = GetBlock(x + kDx[i], y + kDy[i]);
        if (neighbour && neighbour->isAroundMatch()) ExecuteAroundMatch(neighbour, g);
    }
}

void Board::ExecuteAroundMatch(Block* neighbour, int32_t nGroupIndex) {
    // The key packs the cell into one number, x 3 and y 7 giving 307, and stays unique while
    // column is below 100. A group of five touching a neighbour thus hits it once, unless it
    // accepts multiple hits.
    std::vector<int32_t>& hitBy = _dicAroundMatchCoordi[neighbour->row * 100 + neighbour->column];
    if (!neighbour->isAroundMatchMulti() && std::find(hitBy.begin(), hitBy.end(), nGroupIndex) != hitBy.end()) return;
    // The hit is recorded before the pop, since a pop can chain back to this neighbour. Passing
    // false keeps an ordinary neighbour from hitting its own neighbours in turn.
    hitBy.push_back(nGroupIndex);
    ExplodeBlock(neighbour, false);
}

void Board::CheckClearCondition(E_MapData eMapData, const Vector3& position, float fDelay) {
    if (eMapData == E_MapData::NONE) return;
    // This relies on the numeric order of the states: pieces popped in any state above FAIL no
    // longer count.
    if (static_cast<int32_t>(_eGameState) > static_cast<int32_t>(E_GameState::FAIL)) return;
    const E_MapData goalCode = IBoardGoals::GetMapDataForClearCondition(eMapData);
    const IBoardGoals::E_CheckKind kind = _services.goals->Check(eMapData, goalCode, position, fDelay);
    if (kind != IBoardGoals::E_CheckKind::NONE) {
        _services.chef->PlayCollectAni();
        // Meeting a sequence goal restarts the limit. Under a time limit the hurry warning and its
        // music are ended first.
        if (kind == IBoardGoals::E_CheckKind::CLEAR_SEQUENCE) {
            if (!_services.limit->IsMoveMission() && _services.effects->IsShowWarning()) {
                _services.level->PlayLevelMusic();
                _services.effects->ShowWarning(false);
            }
            _services.limit->ResetData();
        }
    }
    if (_services.goals->IsClearAll() &&
        (_eGameState == E_GameState::PLAYING || _eGameState == E_GameState::FAIL)) {
        // Only the state changes here. The clear routine starts later, from the rest check, once
        // pops and falls are over.
        _eGameState = E_GameState::CLEAR;
    }
}

// ---------------------------------------------------------------------------------------------------
// Busy lists

void Board::ManageBlockExplode(Block* block, bool bOn) {
    // A block is listed at most once, so repeated claims are undone by a single release.
    auto it = std::find(_listReserveExplodeBlock.begin(), _listReserveExplodeBlock.end(), block);
    if (bOn) {
        if (it == _listReserveExplodeBlock.end()) _listReserveExplodeBlock.push_back(block);
    } else if (it != _listReserveExplodeBlock.end()) {
        _listReserveExplodeBlock.erase(it);
        // A sweep without completion may end with its last claimed block: with no effect or fall left
        // to run the rest check, it runs once the hit that released the block is over.
        if (_listReserveExplodeBlock.empty() && _listNowSpecialEffect.empty() && _listNowMovingBlock.empty() &&
            !_routineReleaseCheck.running() && gameObject() && gameObject()->activeInHierarchy()) {
            _routineReleaseCheck = StartBoardRoutine(CheckAfterReleaseRoutine());
        }
    }
}

void Board::ManageBlockFall(Block* block, bool bOn) {
    auto it = std::find(_listNowMovingBlock.begin(), _listNowMovingBlock.end(), block);
    if (bOn) {
        if (it == _listNowMovingBlock.end()) _listNowMovingBlock.push_back(block);
        return;
    }
    if (it != _listNowMovingBlock.end()) _listNowMovingBlock.erase(it);
    // The rest check runs even if the block was not listed; it returns early while anything else
    // is busy.
    CheckCompleteAllState();
}

Routine Board::CheckAfterReleaseRoutine() {
    co_await WaitForNextFrame{};
    // The handle is dropped before the check, so a release during it can schedule another one.
    _routineReleaseCheck.reset();
    CheckCompleteAllState();
}

// ---------------------------------------------------------------------------------------------------
// Refill

void Board::FillBlocks() {
    // All paths are emptied before any search, as a block may move several times in
    // FillBlocksInBoard and should then fall once along the whole route.
    for (int32_t x = 0; x < _nSizeRow; ++x)
        for (int32_t y = 0; y < _nSizeColumn; ++y)
            if (Block* b = _listBlock[x][y]) b->ResetMovePath();

    FillBlocksInBoard();

    for (int32_t x = 0; x < _nSizeRow; ++x)
        for (int32_t y = 0; y < _nSizeColumn; ++y)
            if (Block* b = _listBlock[x][y]) b->Fall();

    _listBlockDrop.clear();
    BlockDropsManager& drops = *BlockDropsManager::Instance();
    const bool specialDrops = drops.blockSpecialDrops.isExist();
    const auto& appear = BlockSpecialDropsProbability::appearPositionList();
    const int32_t h = _nSizeColumn;
    for (int32_t x = 0; x < _nSizeRow; ++x) {
        int32_t k = 0;
        int32_t y = 0;
        while (y < h) {
            // Filled cells and portal exits get no new block from above, but both still raise the
            // start height k.
            if (_listBlock[x][y] || IsPortalOut(x, y)) {
                ++y;
                ++k;
                continue;
            }
            Block* block = CreateAndGetBlock();
            // With h = 9 and cells 0 to 6 filled, the first new block starts at 9 + 7 = 16. The
            // loop then looks at cell 7 again; if the block landed there, the next one starts at 9
            // + 9 = 18. Growing heights keep new blocks from overlapping.
            block->SetCoordinates(x, h + k);
            block->ResetMovePath();
            if (!block->SearchAndFall()) {
                // Nothing can reach this cell from above: the slot goes back at once.
                --_nBlockPoolIndex;
                ++y;
                ++k;
                continue;
            }
            // Setup waits until a landing cell is found, so a block whose slot is returned needs
            // no undoing.
            block->Initialize();
            block->SetLocalPosition(x, h + k, GameConfig::BLOCK_Z);
            block->SetBlockType(drops.blockDrops.GetRandomBlockType());
            block->Fall();
            block->Show();
            ++k;
            if (specialDrops && appear[static_cast<size_t>(x)]) _listBlockDrop.push_back(block);
        }
    }

    if (_eGameState == E_GameState::PLAYING && !_listBlockDrop.empty()) {
        drops.blockSpecialDrops.SetChild(this, _listBlockDrop);
    } else {
        // With nothing falling, no block would report its landing, so the rest check is also asked
        // for here.
        CheckCompleteAllState();
    }
}

void Board::FillBlocksInBoard() {
    // Bottom cells settle first, so one pass is enough without portals; with portals the passes
    // repeat until nothing moves, at most once per cell in case the portals form a loop.
    const bool portals = isPortalExist();
    // A board of 9 by 9 with portals gets at most 81 passes; the lower bound of 1 covers an empty
    // board.
    const int32_t maxPasses = portals ? std::max(1, _nSizeRow * _nSizeColumn) : 1;
    for (int32_t pass = 0; pass < maxPasses; ++pass) {
        bool moved = false;
        for (int32_t x = 0; x < _nSizeRow; ++x)
            for (int32_t y = 0; y < _nSizeColumn; ++y)
                if (Block* b = _listBlock[x][y]; b && b->SearchAndFall()) moved = true;
        if (!moved) break;
    }
}

}  // namespace mw
