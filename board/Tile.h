#pragma once
// The floor of one board cell: four slots of pieces (deco, base, buried object, cover), whether the cell
// belongs to the level's board, and the registry of buried objects that span several tiles.
#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "board/BoardItem.h"
#include "board/ChildBase.h"
#include "board/map/E_MapData.h"

namespace mw {

class Tile : public BoardItem {
public:
    static constexpr int32_t DECO_TILE = 0;
    static constexpr int32_t BASE_TILE = 1;
    static constexpr int32_t HIDDEN_TILE = 2;
    static constexpr int32_t COVER_TILE = 3;
    static constexpr int32_t CHILD_NUM = 4;

    using HiddenTileMap = std::unordered_map<E_MapData, std::vector<Ref<Tile>>, MapDataCompareKey, MapDataCompareKey>;

    // The tile template: builds a tile object (the tile and its piece holder) under `parent`,
    // switched off, and returns its root.
    static constexpr const char* TEMPLATE_NAME = "Tile";
    static GameObject* BuildTemplate(GameObject* parent);
    // A tile made from the art bank's tile template, switched on.
    static Tile* CreateFromTemplate(GameObject* parent);

    // The holder under which the tile's pieces hang; scaled to the cell size.
    Transform* transRoot = nullptr;
    // Scan marks of the grouping, the specials and the colour-and-colour wave; the tile never reads them.
    bool isCheckSpecial = false;
    bool isCheckColorXColor = false;

    void PellmoorAwake() override;
    void Show() override;
    void Hide() override;
    // Stores the cell and places the tile at its local position with depth 5000.
    void SetCoordinates(int32_t nRow_, int32_t nColumn_) override;
    // Puts a piece for the code into a slot; a code whose kind belongs to another slot is dropped.
    void SetChild(int32_t nIndex_, E_MapData eMapData_) override;
    void SetChild(E_MapData eMapData_) { SetChild(GetRangeIndex(eMapData_), eMapData_); }
    // The slot of a tile code: 1-999 deco, 1001-1999 base, 2001-2999 buried, 3001-3999 cover, else -1.
    static int32_t GetRangeIndex(E_MapData eMapData_);

    // One hit on the cell's cover; true when the cover finished and the cell's buried object (if any)
    // has no cover left on any of its cells.
    bool Resolve();
    void SetAllChildsLayer(int32_t nLayer_);

    bool isUse() const { return _bUse; }
    ChildBase* GetChild(int32_t nIndex_) const;
    ChildBase* decoTile() const { return _arrChild[DECO_TILE]; }
    ChildBase* baseTile() const { return _arrChild[BASE_TILE]; }
    ChildBase* hiddenTile() const { return _arrChild[HIDDEN_TILE]; }
    void SetHiddenTile(ChildBase* child) { _arrChild[HIDDEN_TILE] = child; }
    ChildBase* coverTile() const { return _arrChild[COVER_TILE]; }

    // A display-only tile carrying one piece (the flying copy of a collected floor piece). With no tile
    // a new one is made under trans_; trans_ itself is moved to the world position.
    static Tile* CreateTile(Tile* tile_, Transform* trans_, const Vector3& vecPosition_, E_MapData eMapData_,
                            int32_t nLayer_);

    // Buried object code -> the tiles that carry it; emptied at every level set-up.
    static HiddenTileMap& hiddenTileList();
    static void AddHiddenTile(E_MapData eMapData_, Tile* tile_);
    static bool IsExcavateHiddenTile(E_MapData eMapData_);
    // Hides the object's piece on every listed tile, empties their buried slots and the list.
    static void ClearHiddenTile(E_MapData eMapData_);

private:
    void ResetChildData();

    std::array<ChildBase*, CHILD_NUM> _arrChild{};
    bool _bUse = false;
};

// Puts an object and all its descendants on a render layer.
void SetLayerObjAndChild(GameObject* go, int32_t nLayer_);

}  // namespace mw
