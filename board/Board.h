#pragma once
// The puzzle board of the level scene: a fixed 9 x 9 grid of tiles and blocks, the pool of blocks, the
// colour groups, the busy lists that say whether anything still moves or runs, and the game state.
// The level scene hands it a map (SetLevelData) and starts the level (StartLevel); each taken tap
// pops or gathers a group, refills the board and ends in the rest check, which acts on the state.
//
// Coordinates: x is a row index counted across from the left, y a column index counted up from the
// bottom; new blocks enter above the top line and fall towards y = 0.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "board/Block.h"
#include "board/BoardServices.h"
#include "board/GamePlayState.h"
#include "board/Tile.h"
#include "board/map/MapLevelData.h"
#include "board/obstacle/TileLayers.h"
#include "board/special/SpecialEffects.h"
#include "shell/SingletonForSceneObject.h"

namespace mw {

// The colour groups of the last regrouping, by group index. Indices of one regrouping are consecutive,
// so the groups live in reused lists and a lookup is an offset.
class BlockGroupMap {
public:
    void Clear() { _nCount = 0; }
    // A new empty group under the next index (indices must come in order after a Clear).
    std::vector<Block*>& Add(int32_t nIndex);
    std::vector<Block*>* Find(int32_t nIndex);
    const std::vector<Block*>* Find(int32_t nIndex) const;
    bool Contains(int32_t nIndex) const { return Find(nIndex) != nullptr; }
    int32_t size() const { return _nCount; }
    int32_t firstIndex() const { return _nFirst; }
    // The group at position i (0 .. size()-1), in index order.
    std::vector<Block*>& At(int32_t i) { return _lists[static_cast<size_t>(i)]; }
    const std::vector<Block*>& At(int32_t i) const { return _lists[static_cast<size_t>(i)]; }

private:
    std::vector<std::vector<Block*>> _lists;
    int32_t _nFirst = 0;
    int32_t _nCount = 0;
};

class Board : public SingletonForSceneObject<Board> {
public:
    enum class E_GameState : int32_t {
        NONE = 0,
        READY = 1,  // never entered
        PLAYING = 2,
        CLEAR = 3,
        FAIL = 4,
        BONUS_START = 5,
        BONUS_END = 6,
        GAME_END = 7,
    };
    enum class E_Mode : int32_t { NONE = -1, INGREDIENTS_PREPARATION = 0, COOKING = 1, PLATING = 2, DAILY_CHALLENGE = 3 };
    enum class E_ButtonEnabled : int32_t { ALL = 0, BLOCK_TOUCH = 1, BUTTONS = 2 };
    // Tokens of running effects; while one is held the board is busy and input is off.
    enum class E_SpecialEffect : int32_t {
        NONE = 0,
        LINE = 1,
        RANGE = 2,
        COLOR = 3,
        COLORxCOLOR = 4,
        COLORxRANGE = 5,
        COLORxLINE = 6,
        RANGExRANGE = 7,
        RANGExLINE = 8,
        LINExLINE = 9,
        PREVENT = 10,
    };

    static constexpr int32_t BOARD_SIZE = 9;
    static constexpr int32_t BLOCK_POOL_COUNT = 1024;
    // Layouts tried at a level start before the level starts with one that has no possible tap.
    static constexpr int32_t MAX_REBUILD_COUNT = 10;

    using BlockColumn = std::array<Block*, BOARD_SIZE>;
    using TileColumn = std::array<Tile*, BOARD_SIZE>;

    void PellmoorAwake() override;

    // ---- services of the level scene ----
    void SetServices(const BoardServices& services) { _services = services.WithDefaults(); }
    const BoardServices& services() const { return _services; }

    // ---- queries ----
    Block* GetBlock(int32_t x, int32_t y) const { return IsInBoard(x, y) ? _listBlock[x][y] : nullptr; }
    Tile* GetTile(int32_t x, int32_t y) const { return IsInBoard(x, y) ? _listTile[x][y] : nullptr; }
    bool IsInBoard(int32_t x, int32_t y) const { return x >= 0 && x < _nSizeRow && y >= 0 && y < _nSizeColumn; }
    // The blocks or tiles of row index x, indexed by y; nothing outside 0..W-1.
    const BlockColumn* GetColumnBlocks(int32_t x) const {
        return x >= 0 && x < _nSizeRow ? &_listBlock[x] : nullptr;
    }
    const TileColumn* GetColumnTiles(int32_t x) const { return x >= 0 && x < _nSizeRow ? &_listTile[x] : nullptr; }
    int32_t sizeRow() const { return _nSizeRow; }
    int32_t sizeColumn() const { return _nSizeColumn; }
    GamePlayState& gamePlayState() { return _gamePlayState; }
    // The level's music track, drawn when the board is shown.
    int32_t eBGM() const { return _eBGM; }
    void SetBGM(int32_t eBGM) { _eBGM = eBGM; }
    // A cell's position in the board's parent space.
    Vector3 GetBoardPosition(int32_t x, int32_t y) const;
    float pivotX() const { return _nPivotX; }
    float pivotY() const { return _nPivotY; }
    // The board's laid-out world position, the target of its slide-in.
    const Vector3& originalPosition() const { return _vecOriginal; }
    E_Mode eMode() const { return _eMode; }
    int32_t currentLevel() const { return _nCurrentLevel; }
    const MapLevelData* levelData() const { return _levelData.get(); }
    bool existPartitionTile() const { return _bExistPartitionTile; }

    // ---- changes ----
    void SetBlock(int32_t x, int32_t y, Block* block) {
        if (IsInBoard(x, y)) _listBlock[x][y] = block;
    }
    void SetEmpty(int32_t x, int32_t y) { SetBlock(x, y, nullptr); }
    Block* CreateAndGetBlock();

    // ---- level set-up ----
    // Takes the map for the next start. A map the board cannot lay out (a size outside 1..9, no "Tiles"
    // or "Blocks" group, no drop colour) is refused with a logged error: false, and nothing is kept.
    bool SetLevelData(std::unique_ptr<MapLevelData> levelData, int32_t nLevel);
    // Lays out and starts the level; false (logged) without an accepted map. bRebuild is false for a
    // fresh start; a fresh start spends a life and reloads the drop table.
    bool StartLevel(bool bRebuild);
    // A retry: a fresh start, spending a life again.
    bool Restart() { return StartLevel(false); }
    // Clears the busy lists and sets PLAYING (level start, continue after a failure).
    void ResetState();

    // ---- groups, taps and refill ----
    void RefreshBlockState(bool bSpecialMixReady);
    // The tap callback of every pool block; true when the tap was taken.
    bool OnTouchBlock(Block* block);
    void ExplodeBlock(Block* block, bool bAroundMatch);
    void ExplodeBlock(int32_t x, int32_t y, bool bAroundMatch) { ExplodeBlock(GetBlock(x, y), bAroundMatch); }
    void ExplodeImmediatelyBlock(Block* block, bool bAroundMatch);
    void ExplodeImmediatelyBlock(int32_t x, int32_t y) { ExplodeImmediatelyBlock(GetBlock(x, y), false); }
    void ExplodeTile(Tile* tile);
    void CheckAroundMatch(Block* block);
    void CheckClearCondition(E_MapData eMapData, const Vector3& position, float fDelay);
    void ReserveExplode(Block* block) {
        if (block) block->ReserveExplode(true);
    }
    void ManageBlockExplode(Block* block, bool bOn);
    void ManageBlockFall(Block* block, bool bOn);
    void FillBlocks();
    void OnBlockGather();
    const BlockGroupMap& blockGroups() const { return _dicBlockGroup; }
    // The group indices that have hit the piece of a cell (key x * 100 + y), or nothing.
    const std::vector<int32_t>* GetAroundMatchGroups(int32_t x, int32_t y) const;
    int32_t nextGroupIndex() const { return _nGourpIndex; }

    // ---- turn end and states ----
    E_GameState eGameState() const { return _eGameState; }
    void SetGameState(E_GameState state) { _eGameState = state; }
    bool touchEnabled() const { return _bTouchEnabled; }
    bool buttonEnabled() const { return _bButtonEnabled; }
    void SetTouchEnabled(E_ButtonEnabled which, bool bOn);
    void ManageTouchSpecialEffect(E_SpecialEffect token, bool bOn);
    void CheckCompleteAllState();
    void ExecuteByGameState();
    bool IsAvailableNextMove() const {
        return _listNowMovingBlock.empty() && _listReserveExplodeBlock.empty() && _listNowSpecialEffect.empty();
    }
    // True when no group offers a tap.
    bool IsShuffle() const;
    const std::vector<Block*>& movingBlocks() const { return _listNowMovingBlock; }
    const std::vector<Block*>& reservedBlocks() const { return _listReserveExplodeBlock; }
    const std::vector<E_SpecialEffect>& specialEffects() const { return _listNowSpecialEffect; }

    // ---- specials (special/) ----
    using DelegateSpecialEffect = std::function<void(E_SpecialEffect)>;
    using DelegateExecuteCheckSpecialColor = std::function<void(Block*)>;
    // A real special fires (the bool is not used).
    void ExplodeSpecial(Block* block, bool bImmediately);
    // The hit a special deals: a real special fires, any other block pops without neighbour hits.
    // False for no block or a block turning into a special.
    bool ExplodeBlockBySpecial(Block* block);
    bool ExplodeBlockBySpecial(int32_t x, int32_t y) { return ExplodeBlockBySpecial(GetBlock(x, y)); }
    // Starts a line sweep; with bCallback it holds the LINE token and refills at its end.
    void ExplodeSpecialLine(Block* block, Block::E_Special kind, bool bCallback);
    // Claims the blocks of line y (LINE_WIDTH) or of row index x (LINE_HEIGHT).
    void CheckExplodeSpecialLine(int32_t x, int32_t y, Block::E_Special kind);
    // The common end of an effect: refill, then the token goes.
    void OnExplodeSpecial(E_SpecialEffect token);
    // Empties the list, then collects and claims the size x size square around (x, y) without its
    // centre: blocks that are not falling and not claimed, x outer and y inner.
    void CheckExplodeSpecialRange(int32_t x, int32_t y, int32_t size, std::vector<Block*>& list);
    void CheckExplodeSpecialColor(int32_t x, int32_t y, int32_t nColor, std::vector<Block*>* list,
                                  const DelegateExecuteCheckSpecialColor& action);
    bool IsColorTarget(const Block* block, int32_t x, int32_t y, int32_t nColor) const;
    void ShakeScreenAtColor();
    void StopShakeScreenAtColor();
    bool isShakingAtColor() const { return _nShakeCount > 0; }
    // Two or more touching specials combine; the group is the tapped one's, copied.
    void ExplodeSpecialMix(Block* tapped, std::vector<Block*> group);
    // -1 when a is the stronger kind, 0 for equal kinds, 1 otherwise.
    static int32_t SortBySpecial(const Block* a, const Block* b);
    // Called by the effects layer when a colour combination's flying copy lands.
    void OnCompleteMoveAtColorx(Block* target, Block::E_Special kind);

    // ---- hint, shuffle and no-match (hint/) ----
    float hintDelay();
    void ExecuteShuffle();
    bool isShowShuffle() const { return _bShowShuffle; }
    void NoMatchGame();
    void OnNoMatchGame();
    // A random block without pieces that is not a real special; else a layered one or a colour
    // special; else nothing.
    Block* GetRandomNormalBlock();
    const std::vector<int32_t>& hintCandidates() const { return _listHintCandidate; }

    // ---- portals (portal/) ----
    // Portal queries of the fall-path search and the refill.
    bool isPortalExist() const;
    bool IsPortalIn(int32_t x, int32_t y) const;
    bool IsPortalOut(int32_t x, int32_t y) const;
    Tile* GetPortalOut(int32_t x, int32_t y) const;

    // A buried object laid out on the board: the first of its cells (smallest x, then smallest y) and
    // the size of its bounding box in cells.
    struct HiddenObject {
        Ref<Tile> anchor;
        int32_t sizeX = 0;
        int32_t sizeY = 0;
        Ref<AbstractHiddenTile> piece;  // the anchor's piece, which shows the picture
    };
    const HiddenObject* GetHiddenObject(E_MapData code) const {
        auto it = _hiddenObjects.find(ToInt(code));
        return it == _hiddenObjects.end() ? nullptr : &it->second;
    }
    // Where the object's collect flight starts: its picture, or the anchor cell when its size has none.
    Vector3 GetHiddenObjectPosition(E_MapData code) const;

    // Runs a routine of the level (an obstacle's roll, burst or spurt); a level start stops it.
    RoutineHandle StartLevelRoutine(Routine routine) { return StartBoardRoutine(std::move(routine)); }

    // Counts level starts. Callbacks kept outside the board (the copies' landings, the no-match
    // message) note it and do nothing once another level has started.
    uint32_t levelGeneration() const { return _nLevelGeneration; }

    // Blocks handed out by the pool in this level, and the pool's size.
    int32_t blockPoolIndex() const { return _nBlockPoolIndex; }
    size_t blockPoolCount() const { return _listBlockPool.size(); }

private:
    bool IsValidLevelData(const MapLevelData& map) const;
    void ResetBlock();
    // Every routine the board runs goes through here, so a level start can stop them all.
    RoutineHandle StartBoardRoutine(Routine routine);
    // Stops the last level's routines and ends what they had started (colour effects, the shake),
    // so nothing of it acts on the next deal.
    void StopLevelRoutines();
    int32_t ShowColorEffect(const Vector3& position, int32_t nColor);
    void EndColorEffect(int32_t nEffect);
    void LayOutLevel(bool bFresh);
    void SetBoardData();
    void RegisterHiddenTiles();
    void ResetPortals();
    void RegisterPortalTile(Tile* tile);
    Routine CheckHintRoutine();
    void SearchSameBlock(Block* block, int32_t x, int32_t y, std::vector<Block*>& list);
    bool IsSameBlockCommonCondition(const Block* block, const Block* neighbour) const;
    bool IsDivideByPartition(const Block* a, const Block* b) const;
    void ExecuteAroundMatch(Block* neighbour, int32_t nGroupIndex);
    void FillBlocksInBoard();
    void OnSkillChilds();
    void StartHintTimer();
    void SetTouchEnabledValue(bool bOn);
    void SetButtonEnabledValue(bool bOn);

    Routine ExplodeSpecialLineRoutine(int32_t x, int32_t y, int32_t nNext, Block::E_Special kind,
                                      DelegateSpecialEffect onComplete, E_SpecialEffect token);
    Routine ExplodeSpecialRangeRoutine(Block* block);
    Routine ExplodeSpecialColorRoutine(Block* block);
    Routine ExplodeSpecialMixRoutine(Block* tapped, std::vector<Block*> group);
    void ExplodeSpecialMixLineXLine(Block* tapped);
    void OnExplodeSpecialMixLineXLine(E_SpecialEffect token);
    Routine ExplodeSpecialMixRangeXLineRoutine(Block* tapped, Block::E_Special second);
    void OnExplodeSpecialMixRangeXLine(E_SpecialEffect token);
    Routine ExplodeSpecialMixRangeXRangeRoutine(Block* tapped, int32_t nSize);
    Routine ExplodeSpecialMixColorXColorRoutine(Block* tapped);
    Routine CheckBlockColorXColorRoutine(int32_t x, int32_t y);
    void ResetColorXColorTileData();
    Routine ExplodeSpecialMixColorXRangeRoutine(Block* tapped, int32_t nColor);
    Routine ExplodeSpecialMixColorXLineRoutine(Block* tapped, int32_t nColor);
    Routine ExplodeSpecialMixColorCombine(Block* tapped, int32_t nColor, E_SpecialEffect token);
    void ResetColorCombine(Block* block);
    Routine CheckColorCombineRoutine();
    Routine ExplodeSpecialMixColorXRoutine(std::vector<Block*> list);
    Routine ExecuteShuffleRoutine();

    Routine CheckAfterReleaseRoutine();
    Routine BlockExplodeRoutine();
    Routine BlockGatherRoutine(Ref<Block> block);
    Routine CheckCurrentStateRoutine();

    BoardServices _services = BoardServices{}.WithDefaults();

    std::array<BlockColumn, BOARD_SIZE> _listBlock{};
    std::array<TileColumn, BOARD_SIZE> _listTile{};
    std::vector<Block*> _listBlockPool;
    std::vector<Block*> _listRemainBlockBonus;
    int32_t _nSizeRow = 0;
    int32_t _nSizeColumn = 0;
    BlockGroupMap _dicBlockGroup;
    std::unordered_map<int32_t, std::vector<int32_t>> _dicAroundMatchCoordi;
    float _nPivotX = 0.0f;
    float _nPivotY = 0.0f;
    std::vector<E_SpecialEffect> _listNowSpecialEffect;
    std::vector<Block*> _listNowMovingBlock;
    std::vector<Block*> _listReserveExplodeBlock;
    std::vector<Block*> _listBlockBonus;  // the bonus lines made at a clear
    std::vector<Block*> _listBlockDrop;
    std::vector<Block*> _listBlockWithBomb;
    int32_t _nGourpIndex = 0;
    int32_t _nBlockPoolIndex = 0;
    E_GameState _eGameState = E_GameState::NONE;
    std::unique_ptr<MapLevelData> _levelData;
    int32_t _nCurrentLevel = 0;
    bool _bTouchEnabled = false;
    bool _bButtonEnabled = false;
    E_Mode _eMode = E_Mode::NONE;
    Vector3 _vecOriginal{};
    GamePlayState _gamePlayState;
    int32_t _eBGM = -1;
    float _nHintDelay = -1.0f;
    RoutineHandle _routineHint;
    RoutineHandle _routineCheckState;
    RoutineHandle _routineReleaseCheck;
    std::vector<RoutineHandle> _listLevelRoutine;
    uint32_t _nLevelGeneration = 0;
    std::vector<int32_t> _listColorEffect;  // colour effects shown and not yet ended
    std::vector<int32_t> _listHintCandidate;
    bool _bHintTimerStarted = false;
    bool _bExistPartitionTile = false;
    bool _bShowShuffle = false;
    std::unordered_map<int32_t, HiddenObject> _hiddenObjects;
    // Specials and combinations.
    std::vector<Block*> _listSameBlocks;
    int32_t _nExplodeColorCombineCurrentCount = 0;
    int32_t _nExplodeColorCombineTotalCount = 0;
    int32_t _nExplodeRangeXLineCount = 0;
    int32_t _nExplodeLineXLineCount = 0;
    int32_t _nColorXColorWaveCount = 0;  // wave cells marked and not yet popped
    int32_t _nShakeCount = 0;            // colour effects running with the shake
};

}  // namespace mw
