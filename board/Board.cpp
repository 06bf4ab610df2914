// The grid, its geometry, the block pool and the level set-up.
#include "board/Board.h"

#include <algorithm>
#include <string>

#include "board/BlockDropsManager.h"
#include "board/SkillChildObserver.h"
#include "board/map/MapCheck.h"
#include "board/obstacle/BlockObstacles.h"
#include "board/obstacle/PieceTemplates.h"
#include "board/obstacle/TileLayers.h"
#include "data/GameConfig.h"
#include "platform/core/Log.h"

namespace mw {

// ---------------------------------------------------------------------------------------------------
// BlockGroupMap

std::vector<Block*>& BlockGroupMap::Add(int32_t nIndex) {
    // The first index becomes the base and each call takes the next slot, so indices must be added
    // in unbroken ascending order. After adding 40, 41 and 42, Find(41) looks in slot 1 and
    // Find(43) gives null.
    if (_nCount == 0) _nFirst = nIndex;
    const size_t slot = static_cast<size_t>(_nCount);
    if (slot >= _lists.size()) _lists.emplace_back();
    ++_nCount;
    std::vector<Block*>& list = _lists[slot];
    // The slot may hold a list from an earlier use, so it is emptied before it is handed out.
    list.clear();
    return list;
}

std::vector<Block*>* BlockGroupMap::Find(int32_t nIndex) {
    // Widened to 64 bits so that the subtraction cannot overflow for extreme indices.
    const int64_t slot = static_cast<int64_t>(nIndex) - _nFirst;
    return slot >= 0 && slot < _nCount ? &_lists[static_cast<size_t>(slot)] : nullptr;
}

const std::vector<Block*>* BlockGroupMap::Find(int32_t nIndex) const {
    // The other Find changes nothing, so both can share one body.
    return const_cast<BlockGroupMap*>(this)->Find(nIndex);
}

// ---------------------------------------------------------------------------------------------------
// Creation and the pool

void Board::PellmoorAwake() {
    SingletonForSceneObject<Board>::PellmoorAwake();
    // The game's own pieces serve every code family whose table the scene left empty.
    RegisterPieceTemplates(true);
    _listBlockPool.reserve(BLOCK_POOL_COUNT);
    for (int32_t x = 0; x < BOARD_SIZE; ++x) {
        _listBlock[x].fill(nullptr);
        for (int32_t y = 0; y < BOARD_SIZE; ++y) {
            // Called for its effect on the pool: the blocks are built ahead of the first level and
            // are not put in the grid. The index this advances is rewound by ResetBlock.
            CreateAndGetBlock();
            Tile* tile = Tile::CreateFromTemplate(gameObject());
            tile->Initialize();
            tile->SetCoordinates(x, y);
            tile->Hide();
            _listTile[x][y] = tile;
        }
    }
    SetTouchEnabled(E_ButtonEnabled::ALL, false);
    _eGameState = E_GameState::NONE;
}

// Hands out pool blocks by a running index and adds a whole batch when they run out. The block
// comes back as it lies in the pool, so the caller has to show and set it up; ResetBlock makes all
// of them available again.
Block* Board::CreateAndGetBlock() {
    if (static_cast<size_t>(_nBlockPoolIndex) >= _listBlockPool.size()) {
        Ref<Board> self(this);
        for (int32_t i = 0; i < BLOCK_POOL_COUNT; ++i) {
            Block* block = Block::CreateFromTemplate(gameObject());
            block->SetBoard(this);
            // The listener tests its reference to the board at every tap and answers false when
            // that is empty.
            block->AddListener([self](Block* b) { return self ? self->OnTouchBlock(b) : false; });
            block->Hide();
            _listBlockPool.push_back(block);
        }
    }
    return _listBlockPool[static_cast<size_t>(_nBlockPoolIndex++)];
}

RoutineHandle Board::StartBoardRoutine(Routine routine) {
    // Finished handles are dropped at each start, so the list does not keep growing through a long
    // level.
    std::erase_if(_listLevelRoutine, [](const RoutineHandle& h) { return !h.running(); });
    RoutineHandle handle = StartRoutine(std::move(routine));
    // A routine that has already ended when StartRoutine returns needs no stopping later and is
    // not recorded.
    if (handle.running()) _listLevelRoutine.push_back(handle);
    return handle;
}

void Board::StopLevelRoutines() {
    ++_nLevelGeneration;
    // The list is moved out and emptied before anything is stopped, so a change to it during the
    // stopping cannot disturb this loop. The clear is needed because a moved-from vector has no
    // guaranteed content.
    const std::vector<RoutineHandle> running = std::move(_listLevelRoutine);
    _listLevelRoutine.clear();
    for (const RoutineHandle& handle : running) StopRoutine(handle);
    _routineHint.reset();
    _routineCheckState.reset();
    _routineReleaseCheck.reset();
    // What the stopped effects showed and would have ended themselves.
    const std::vector<int32_t> colors = std::move(_listColorEffect);
    _listColorEffect.clear();
    for (int32_t effect : colors) _services.special->EndColor(effect);
    // One StopShake call is made however many shakes are counted.
    if (_nShakeCount > 0) {
        _nShakeCount = 0;
        _services.special->StopShake();
    }
    // The stopped routines can no longer settle these counts and lists, so they are cleared here
    // for the next level.
    _nColorXColorWaveCount = 0;
    _nExplodeLineXLineCount = 0;
    _nExplodeRangeXLineCount = 0;
    _nExplodeColorCombineCurrentCount = 0;
    _nExplodeColorCombineTotalCount = 0;
    _listSameBlocks.clear();
    _listBlockWithBomb.clear();
    _bShowShuffle = false;
}

// Takes every block off the grid and makes the whole pool available again. A block pointer kept
// from before this call may soon stand for a different block, which is why StartLevel stops the
// level's routines first.
void Board::ResetBlock() {
    for (BlockColumn& column : _listBlock) column.fill(nullptr);
    for (Block* block : _listBlockPool) {
        // A block still falling or sinking from the last level must not finish into this one.
        block->StopMotion();
        block->Hide();
    }
    _nBlockPoolIndex = 0;
}

// Turns grid indices into a position. The pivots are set near the end of StartLevel, after the
// layout, so results before that belong to the previous level.
Vector3 Board::GetBoardPosition(int32_t x, int32_t y) const {
    const float s = static_cast<float>(GameConfig::blockSizeX);
    return {_nPivotX + static_cast<float>(x) * s, _nPivotY + static_cast<float>(y) * s, 0.0f};
}

// ---------------------------------------------------------------------------------------------------
// Level set-up

bool Board::IsValidLevelData(const MapLevelData& map) const {
    // The tests run in order and the first failure gives the reason; an empty reason means the map
    // is accepted.
    std::string why;
    if (map.width < 1 || map.width > BOARD_SIZE || map.height < 1 || map.height > BOARD_SIZE) {
        why = "its size " + std::to_string(map.width) + " x " + std::to_string(map.height) + " does not fit the 9 x 9 board";
    } else if (!map.GetTilesData()) {
        why = "it has no \"Tiles\" group";
    } else if (!map.GetBlocksData()) {
        why = "it has no \"Blocks\" group";
    } else {
        // A local table is filled for the test, so the drop table in use stays as it is if the map
        // is refused.
        BlockDrops drops;
        drops.SetData(map.GetDrops());
        if (drops.IsEmpty()) {
            why = "its \"Drops\" layer gives no colour to drop";
        } else if (std::string limit = CheckMapLimit(map); !limit.empty()) {
            // A level plays with either moves or seconds: with both or neither it has no sound limit.
            why = "its \"Mode & Limit\" layer gives " + limit;
        }
    }
    if (why.empty()) return true;
    log::Error("Board: the level map cannot be played: " + why);
    return false;
}

// Takes ownership of the map. A missing or refused map also discards the one held before, so
// StartLevel then returns false instead of replaying the old level; the current level number
// changes only on success.
bool Board::SetLevelData(std::unique_ptr<MapLevelData> levelData, int32_t nLevel) {
    if (!levelData) {
        log::Error("Board: no level map for level " + std::to_string(nLevel));
        _levelData.reset();
        return false;
    }
    if (!IsValidLevelData(*levelData)) {
        log::Error("Board: level " + std::to_string(nLevel) + " is refused");
        _levelData.reset();
        return false;
    }
    _levelData = std::move(levelData);
    _nCurrentLevel = nLevel;
    return true;
}

// Deals the accepted map once. A fresh deal also refills the drop table and resets the play state;
// a repeated one keeps both and only lays the cells out again.
void Board::LayOutLevel(bool bFresh) {
    ResetBlock();
    _nSizeRow = _levelData->width;
    _nSizeColumn = _levelData->height;
    // Group indices start afresh before the first regrouping, so that none of them comes back later
    // in the level (the neighbour-hit record keys on them).
    _nGourpIndex = 0;
    if (bFresh) {
        _services.level->OnFreshLevelStart(_nCurrentLevel);
        BlockDropsManager::Instance()->blockDrops.SetData(_levelData->GetDrops());
        _gamePlayState.Reset();
    }
    SkillChildObserver::Instance()->DetachAll();
    // The noodle and platter registries and the armed bottles belong to one layout: they are filled
    // again while its blocks are set up.
    ResetBlockPieceRegistries();
    // The longer side decides the cell size, so a 7 by 9 board is sized for 9. This must come
    // before SetBoardData, which positions the blocks.
    GameConfig::SetBlockSize(std::max(_nSizeRow, _nSizeColumn));
    SetBoardData();
    RefreshBlockState(true);
}

// Lays out the accepted map and brings the services and the board's state to the start of play.
// With bRebuild the same level is dealt again without the fresh-start steps. It returns false only
// when no map is held.
bool Board::StartLevel(bool bRebuild) {
    if (!_levelData) {
        log::Error("Board: StartLevel without an accepted level map");
        return false;
    }
    // The last level's sweeps, combinations, shuffle and state checks end here, before the deal.
    StopLevelRoutines();
    bool bFresh = !bRebuild;
    // Random food cells can take other colours in each layout, so a deal without a possible tap is
    // thrown away and repeated. Attempts count from 1, and at the maximum the level starts with
    // the last layout and a warning.
    for (int32_t attempt = 1;; ++attempt) {
        LayOutLevel(bFresh);
        // Later attempts belong to the same start, so the fresh-start steps must not run a second
        // time.
        bFresh = false;
        if (!IsShuffle()) break;
        if (attempt >= MAX_REBUILD_COUNT) {
            log::Warning("Board: level " + std::to_string(_nCurrentLevel) + " starts without a possible tap after " +
                         std::to_string(attempt) + " layouts");
            break;
        }
    }

    const float s = static_cast<float>(GameConfig::blockSizeX);
    // The pivot is the centre of cell (0, 0). With width 9 and cells of 80 it is 40 - 360 = -320,
    // which puts cell 4 at 0 and so centres the grid. It is worked out after the layout because
    // the cell size is set there.
    _nPivotX = s * 0.5f - static_cast<float>(_nSizeRow * GameConfig::blockSizeX) * 0.5f;
    // The same centring, then lowered by 40 and one cell: with 9 cells of 80 it gives 40 - 360 -
    // 40 - 80 = -440.
    _nPivotY = s * 0.5f - static_cast<float>(_nSizeColumn * GameConfig::blockSizeY) * 0.5f - 40.0f - s;
    transform()->SetLocalPosition(_nPivotX, _nPivotY, 0.0f);

    ResetState();
    // The entries stay and only their lists are emptied, so GetAroundMatchGroups can return an
    // empty list as well as null.
    for (auto& [key, groups] : _dicAroundMatchCoordi) groups.clear();

    const IBoardLevel::E_GameMode gameMode = _services.level->eGameMode();
    // The map's own mode counts only in these two game modes; any other plays as a daily
    // challenge.
    if (gameMode == IBoardLevel::E_GameMode::LEVEL || gameMode == IBoardLevel::E_GameMode::REPLAY) {
        _eMode = static_cast<E_Mode>(_levelData->GetMode());
    } else {
        _eMode = E_Mode::DAILY_CHALLENGE;
    }
    _services.chef->SetMode(static_cast<int32_t>(_eMode));

    _services.level->SetLevelTitle(_nCurrentLevel);
    _services.goals->SetData(_nCurrentLevel, _levelData->GetMission(), _levelData->GetCollect());
    _services.limit->SetData(_levelData->GetMove(), _levelData->GetTime());
    // Has to follow the layout, because each rule starts its level count from the pieces already
    // standing on the board.
    BlockDropsManager::Instance()->blockSpecialDrops.SetData(this, _levelData->GetSpecialDrops(), _nSizeRow);

    SetTouchEnabled(E_ButtonEnabled::ALL, false);

    // Off the screen until the level-start banner closes and slides it back.
    _vecOriginal = transform()->position();
    transform()->SetPosition(Vector3{2000.0f, _vecOriginal.y, _vecOriginal.z});

    _services.level->ShowLevelStart();
    _services.goals->PlayStartAni();
    _services.chef->PlayStartAni();
    return true;
}

void Board::SetBoardData() {
    // All tiles are hidden, not just those within the new size, so that a smaller level shows none
    // left from a larger one.
    for (TileColumn& column : _listTile)
        for (Tile* tile : column) tile->Hide();
    _bExistPartitionTile = false;

    const int32_t cells = _nSizeRow * _nSizeColumn;
    if (const std::vector<MapLevelLayerLayer>* tiles = _levelData->GetTilesData()) {
        for (size_t k = 0; k < tiles->size(); ++k) {
            const MapLevelLayerLayer& layer = (*tiles)[k];
            for (int32_t i = 0; i < cells; ++i) {
                const E_MapData code = layer.GetData(i);
                if (code == E_MapData::NONE) continue;
                const MapCell cell = _levelData->GetCell(i);
                Tile* tile = _listTile[cell.x][cell.y];
                tile->Show();
                tile->SetCoordinates(cell.x, cell.y);
                // The layer's place in the group becomes the child index on the tile.
                tile->SetChild(static_cast<int32_t>(k), code);
                if (code == E_MapData::BASE_TILES_PARTITION_LEFT || code == E_MapData::BASE_TILES_PARTITION_RIGHT) {
                    _bExistPartitionTile = true;
                }
            }
        }
    }

    // These lists are static and outlast a layout. RegisterHiddenTiles takes a filled list as a
    // sign that the object is done, so an old entry would keep the new object from being
    // registered.
    for (auto& [code, list] : Tile::hiddenTileList()) list.clear();
    _hiddenObjects.clear();
    ResetPortals();
    // Reads the buried pieces from the tiles, so it must run after the tile layers are laid.
    RegisterHiddenTiles();

    const std::vector<MapLevelLayerLayer>* blocks = _levelData->GetBlocksData();
    const MapLevelLayerLayer* first = blocks && blocks->size() > 0 ? &(*blocks)[0] : nullptr;
    const MapLevelLayerLayer* second = blocks && blocks->size() > 1 ? &(*blocks)[1] : nullptr;
    const MapLevelLayerLayer* third = blocks && blocks->size() > 2 ? &(*blocks)[2] : nullptr;
    for (int32_t i = 0; i < cells; ++i) {
        const E_MapData c1 = first ? first->GetData(i) : E_MapData::NONE;
        const E_MapData c2 = second ? second->GetData(i) : E_MapData::NONE;
        const E_MapData c3 = third ? third->GetData(i) : E_MapData::NONE;
        // The first two layers decide whether a cell has a block; a code in the third layer alone
        // makes none.
        if (c1 == E_MapData::NONE && c2 == E_MapData::NONE) continue;
        const MapCell cell = _levelData->GetCell(i);
        Block* block = CreateAndGetBlock();
        block->Show();
        SetBlock(cell.x, cell.y, block);
        block->Initialize();
        block->SetCoordinates(cell.x, cell.y);
        block->SetLocalPosition(cell.x, cell.y, GameConfig::BLOCK_Z);
        // The first layer goes on before the piece, since the last entry of a block's piece stack
        // is its top.
        block->SetChild(c1);
        // A piece in the third layer stands in for the second layer's.
        if (c3 != E_MapData::NONE) {
            block->SetChild(c3);
        } else if (c2 != E_MapData::NONE) {
            block->SetChild(c2);
        }
    }
}

void Board::RegisterHiddenTiles() {
    for (int32_t x = 0; x < _nSizeRow; ++x) {
        for (int32_t y = 0; y < _nSizeColumn; ++y) {
            Tile* tile = _listTile[x][y];
            // Done for every cell, before those without a buried piece are skipped.
            RegisterPortalTile(tile);
            ChildBase* hidden = tile->hiddenTile();
            if (!hidden) continue;
            const E_MapData code = hidden->eMapData();
            std::vector<Ref<Tile>>& list = Tile::hiddenTileList()[code];
            // All cells with one code count as one object, so a filled list means this object was
            // handled at an earlier cell.
            if (!list.empty()) continue;
            // The first cell of this object: register every cell of it and take its bounding box.
            int32_t minX = x, maxX = x, minY = y, maxY = y;
            // The whole grid is searched, because other cells of the object can have a larger x
            // with a smaller y than this one. Cells at x 2..3 and y 4..6 give a box of 2 by 3.
            for (int32_t yy = 0; yy < _nSizeColumn; ++yy) {
                for (int32_t xx = 0; xx < _nSizeRow; ++xx) {
                    Tile* other = _listTile[xx][yy];
                    if (!other->hiddenTile() || other->hiddenTile()->eMapData() != code) continue;
                    Tile::AddHiddenTile(code, other);
                    minX = std::min(minX, xx);
                    maxX = std::max(maxX, xx);
                    minY = std::min(minY, yy);
                    maxY = std::max(maxY, yy);
                }
            }
            // The buried piece of this cell shows the object's picture over the whole box.
            auto* tray = dynamic_cast<AbstractHiddenTile*>(hidden);
            // The anchor is the first cell met: the lowest x and, within that, the lowest y. A
            // buried piece of another type leaves the piece reference empty, but the object is
            // still recorded.
            _hiddenObjects[ToInt(code)] =
                HiddenObject{Ref<Tile>(tile), maxX - minX + 1, maxY - minY + 1, Ref<AbstractHiddenTile>(tray)};
            if (tray) tray->SetSize(maxX - minX + 1, maxY - minY + 1, true);
        }
    }
}

// Empties the lists that could still name blocks of the previous layout, since the pool gives the
// same objects out again, and puts the game into play.
void Board::ResetState() {
    _listNowMovingBlock.clear();
    _listReserveExplodeBlock.clear();
    _listNowSpecialEffect.clear();
    _bShowShuffle = false;
    _eGameState = E_GameState::PLAYING;
    _services.chef->ContinueGame();
    _services.effects->ShowWarning(false);
    _services.effects->HideChangePlaceTargeted();
}

// Gives the position of the object's picture, or of its anchor cell when there is no picture. An
// unknown code or a lost anchor gives the zero vector, which a caller cannot tell from a real
// position there.
Vector3 Board::GetHiddenObjectPosition(E_MapData code) const {
    const HiddenObject* object = GetHiddenObject(code);
    if (!object || !object->anchor) return Vector3{};
    if (AbstractHiddenTile* tray = object->piece.get()) {
        if (GameObject* picture = tray->hiddenObject()) return picture->transform()->position();
    }
    // No picture for this size: the anchor cell stands in.
    return object->anchor->cachedTransform()->position();
}

const std::vector<int32_t>* Board::GetAroundMatchGroups(int32_t x, int32_t y) const {
    // Cells are keyed as x * 100 + y, so (3, 7) is 307; the keys stay distinct while y is below
    // 100.
    auto it = _dicAroundMatchCoordi.find(x * 100 + y);
    return it == _dicAroundMatchCoordi.end() ? nullptr : &it->second;
}

}  // namespace mw
