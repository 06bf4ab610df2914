#pragma once
// Special drops: rules that put a piece (an obstacle, a bring-down item, a cover) on some of the new
// blocks entering at marked row indices, each with a chance and four limits. Read from the map's
// "Special Drops" layer; a turn is one taken tap.
#include <array>
#include <cstdint>
#include <vector>

#include "board/map/E_MapData.h"
#include "board/map/MapLevelData.h"
#include "platform/engine/Object.h"

namespace mw {

class Block;
class Board;

class BlockSpecialDropsProbability {
public:
    // Row index x receives special drops.
    static std::array<bool, 9>& appearPositionList();

    void Initialize(const Board* board, E_MapData eMapData_, int32_t nMaxTotalCountInBoard_, int32_t nMaxCountInTurn_,
                    int32_t nProbabilityPercentage_, int32_t nMaxTotalMakeCount_);
    // The rule may not place now: a limit is reached, or the chance draw fails. Each call draws anew.
    bool IsInvalid() const;
    bool IsOverTotalCountInBoard() const;
    // Cells whose block's top piece has exactly this code.
    static int32_t GetBlockCountInBoard(const Board* board, E_MapData eMapData_);

    void CountPlaced() {
        ++_nMakeCountInTurn;
        ++_nCurrentMakeCount;
    }
    void ResetTurn() { _nMakeCountInTurn = 0; }

    E_MapData eMapData() const { return _eMapData; }
    int32_t currentMakeCount() const { return _nCurrentMakeCount; }
    int32_t makeCountInTurn() const { return _nMakeCountInTurn; }
    int32_t maxTotalMakeCount() const { return _nMaxTotalMakeCount; }
    int32_t maxTotalCountInBoard() const { return _nMaxTotalCountInBoard; }
    int32_t maxCountInTurn() const { return _nMaxCountInTurn; }
    int32_t probabilityPercentage() const { return _nProbabilityPercentage; }

private:
    Ref<Board> _board;  // the rules outlive a board (the manager is a plain singleton)
    int32_t _nMaxTotalMakeCount = 0;
    int32_t _nMaxTotalCountInBoard = 0;
    int32_t _nMaxCountInTurn = 0;
    int32_t _nProbabilityPercentage = 0;
    int32_t _nCurrentMakeCount = 0;
    E_MapData _eMapData = E_MapData::NONE;
    int32_t _nMakeCountInTurn = 0;
};

class BlockSpecialDrops {
public:
    // Rebuilds the rules and marks for a board laid out to width W. No layer: no special drops.
    void SetData(const Board* board, const MapLevelLayerLayer* specialDrops, int32_t nSizeRow);
    // A new turn: the turn mark and every rule's turn count cleared.
    void ResetData();
    // Places this turn's special drops on new blocks; only the first call of a turn places.
    void SetChild(Board* board, std::vector<Block*>& newBlocks);

    bool isExist() const { return _bExist; }
    bool isCheckedCurrentTurn() const { return _bCheckedCurrentTurn; }
    const std::vector<BlockSpecialDropsProbability*>& rules() const { return _listBlockAppearProbability; }

private:
    std::vector<BlockSpecialDropsProbability*> _listBlockAppearProbability;
    std::array<BlockSpecialDropsProbability, 9> _arrPool{};
    bool _bExist = false;
    bool _bCheckedCurrentTurn = false;
};

}  // namespace mw
