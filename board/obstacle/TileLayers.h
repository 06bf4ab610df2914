#pragma once
// The pieces on a cell's floor: the plain image, the goal tile of bring-down items, portal tiles,
// partition walls, flour covers and buried trays. Tile pieces get no behaviour flags; the board hits a
// cover each time the block on its cell is popped.
#include <array>
#include <cstdint>

#include "board/obstacle/BlockObstacles.h"

namespace mw {

// Plain floor pieces: the image (1001), the goal tile (1002), portal tiles (1011-1030), deco (1-999).
class TileImage : public PieceBase {};
class TileGoal : public PieceBase {};
class TilePortalIn : public PieceBase {};

// A wall on the cell's left (1031) or right (1032) side.
class TilePartition : public PieceBase {
public:
    void BuildArt(const char* sprite) override;
    void SetData(E_MapData eMapData_) override;

    GameObject* goLeft = nullptr;
    GameObject* goRight = nullptr;
};

// A cover of flour layers (code - 3000 of them).
class TileFlour : public PieceBase {
public:
    void SetData(E_MapData eMapData_) override;
    bool Resolve() override;
};

// A buried object over one or more cells; only the first cell's piece shows the picture.
class AbstractHiddenTile : public PieceBase {
public:
    static constexpr int32_t PICTURE_COUNT = 10;
    // Width x height of each picture, in the order of `pictures`.
    static constexpr std::array<std::array<int32_t, 2>, PICTURE_COUNT> kPictureSizes = {
        {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {2, 1}, {1, 2}, {4, 2}, {2, 4}, {6, 3}, {3, 6}}};

    void BuildArt(const char* sprite) override;
    void SetData(E_MapData eMapData_) override;
    // Picks the picture of exactly this size (none for other sizes); with bModifyPosi it is moved to the
    // middle of the nX x nY cells that start at this cell.
    void SetSize(int32_t nX, int32_t nY, bool bModifyPosi);
    void PlayExcavateAni(std::function<void()> onComplete);

    int32_t sizeX() const { return _nSizeX; }
    int32_t sizeY() const { return _nSizeY; }
    GameObject* hiddenObject() const { return _goSelect; }

    std::array<GameObject*, PICTURE_COUNT> pictures{};  // go1x1, go2x2, ..., go3x6

private:
    int32_t _nSizeX = 0;
    int32_t _nSizeY = 0;
    GameObject* _goSelect = nullptr;
};

class TileTray : public AbstractHiddenTile {};

}  // namespace mw
