/*
 * Fills a cell's four slots with pieces from TileChildObjectPool and gives them back when the tile
 * is hidden. SetChild copies the tile's row and column into the piece, so the cell should be set
 * first. Resolve hits the cover, then looks in the static map of buried objects for tiles that
 * still cover the same object. All tiles share that map: AddHiddenTile fills it, and
 * ClearHiddenTile empties an object's list together with the slots of its tiles.
 */
#include "board/Tile.h"

#include <string>

#include "board/BoardTemplates.h"
#include "board/ChildObjectPool.h"
#include "data/GameConfig.h"
#include "platform/core/Log.h"
#include "platform/engine/StaticState.h"

namespace mw {
namespace {

// Depth of each slot's piece inside the tile (added to the tile's column).
constexpr float kSlotDepth[Tile::CHILD_NUM] = {-10.0f, 30.0f, 20.0f, 10.0f};

// Both bounds are excluded: the MIN and MAX codes themselves belong to no slot.
bool InOpenRange(int32_t c, int32_t min, int32_t max) { return min < c && c < max; }

}  // namespace

GameObject* Tile::BuildTemplate(GameObject* parent) {
    GameObject* go = GameObject::Create(TEMPLATE_NAME, parent);
    go->SetActive(false);
    GameObject* root = GameObject::Create("Root", go);
    Tile* tile = go->AddComponent<Tile>();
    tile->transRoot = root->transform();
    return go;
}

Tile* Tile::CreateFromTemplate(GameObject* parent) { return InstantiateTile(parent); }

void Tile::PellmoorAwake() {
    BoardItem::PellmoorAwake();
    _arrChild.fill(nullptr);
}

void Tile::Show() {
    BoardItem::Show();
    _bUse = true;
    if (transRoot) {
        // Cell sizes are in hundredths of the scale: a blockSizeX of 80 gives 0.8. Pieces keep
        // unit scale and take their size from this holder.
        transRoot->SetLocalScale(GameConfig::blockSizeX * 0.01f, GameConfig::blockSizeY * 0.01f, 1.0f);
    }
}

void Tile::Hide() {
    BoardItem::Hide();
    _bUse = false;
    // Hiding empties the slots, so a tile shown again needs SetChild for its pieces.
    ResetChildData();
}

void Tile::SetCoordinates(int32_t nRow_, int32_t nColumn_) {
    BoardItem::SetCoordinates(nRow_, nColumn_);
    BoardItem::SetLocalPosition(nRow_, nColumn_, GameConfig::TILE_Z);
}

int32_t Tile::GetRangeIndex(E_MapData eMapData_) {
    const int32_t c = ToInt(eMapData_);
    if (InOpenRange(c, ToInt(E_MapData::DECO_TILES_MIN), ToInt(E_MapData::DECO_TILES_MAX))) return DECO_TILE;
    if (InOpenRange(c, ToInt(E_MapData::BASE_TILES_MIN), ToInt(E_MapData::BASE_TILES_MAX))) return BASE_TILE;
    if (InOpenRange(c, ToInt(E_MapData::HIDDEN_TILES_MIN), ToInt(E_MapData::HIDDEN_TILES_MAX))) return HIDDEN_TILE;
    if (InOpenRange(c, ToInt(E_MapData::COVER_TILES_MIN), ToInt(E_MapData::COVER_TILES_MAX))) return COVER_TILE;
    return -1;
}

void Tile::SetChild(int32_t nIndex_, E_MapData eMapData_) {
    // Tested before the index, so an empty cell returns quietly instead of logging an out-of-range
    // slot.
    if (eMapData_ == E_MapData::NONE) return;
    if (nIndex_ >= CHILD_NUM || nIndex_ < 0) {
        log::Error("nIndex_는 CHILD_NUM보다 작아야 합니다. 현재 nIndex_:" + std::to_string(nIndex_) +
                   ", CHILD_NUM : " + std::to_string(CHILD_NUM));
        return;
    }
    if (nIndex_ != GetRangeIndex(eMapData_)) return;
    ChildBase* piece = TileChildObjectPool::Instance()->Get(eMapData_);
    if (!piece) return;
    // A reused display tile may still hold a piece in that slot: free it rather than lose it.
    if (ChildBase* old = _arrChild[nIndex_]; old && old != piece) {
        old->isUse = false;
        old->Hide();
    }
    _arrChild[nIndex_] = piece;
    piece->Show();
    piece->SetParent(transRoot ? transRoot : cachedTransform());
    // The cell first: the floor's picture alternates with it.
    piece->SetCoordinates(row, column);
    // SetData comes after the cell is stored because an override may read row and column.
    piece->SetData(eMapData_);
    // SetParent has put the piece at the local origin, so its depth is set afterwards. A cover
    // (10) in column 3 lands at 13 and a base piece (30) at 33, which keeps the slots apart within
    // the tile.
    piece->cachedTransform()->SetLocalPosition(0, 0, kSlotDepth[nIndex_] + static_cast<float>(column));
    piece->cachedTransform()->SetLocalScale(1, 1, 1);
}

ChildBase* Tile::GetChild(int32_t nIndex_) const {
    return nIndex_ >= 0 && nIndex_ < CHILD_NUM ? _arrChild[nIndex_] : nullptr;
}

bool Tile::Resolve() {
    ChildBase* cover = _arrChild[COVER_TILE];
    if (!cover || !cover->Resolve()) return false;
    // The cover frees and hides itself when its last animation ends.
    _arrChild[COVER_TILE] = nullptr;
    ChildBase* hidden = _arrChild[HIDDEN_TILE];
    if (!hidden) return true;
    auto it = hiddenTileList().find(hidden->eMapData());
    if (it == hiddenTileList().end()) return true;
    // This tile's cover slot is already null, so only covers still standing count. With an object
    // under two tiles, finishing the first cover returns false and finishing the second returns
    // true.
    for (const Ref<Tile>& t : it->second)
        if (t && t->coverTile()) return false;
    return true;
}

void Tile::SetAllChildsLayer(int32_t nLayer_) {
    for (ChildBase* piece : _arrChild)
        if (piece) SetLayerObjAndChild(piece->gameObject(), nLayer_);
}

void Tile::ResetChildData() {
    for (ChildBase*& piece : _arrChild) {
        if (!piece) continue;
        // Release only marks the piece free, so it is hidden separately. The slot is then nulled,
        // because the pool may hand the same piece to another tile.
        TileChildObjectPool::Instance()->Release(piece);
        piece->Hide();
        piece = nullptr;
    }
}

Tile* Tile::CreateTile(Tile* tile_, Transform* trans_, const Vector3& vecPosition_, E_MapData eMapData_,
                       int32_t nLayer_) {
    if (!trans_) return tile_;
    Tile* tile = tile_;
    if (!tile) {
        tile = CreateFromTemplate(trans_->gameObject());
        tile->cachedTransform()->SetLocalPosition(0, 0, 0);
    }
    // A new tile sits at the local origin of trans_, so moving trans_ carries it along.
    trans_->SetPosition(vecPosition_);
    tile->SetChild(eMapData_);
    // Set after SetChild, so that the piece just hung under the tile gets the layer too.
    SetLayerObjAndChild(tile->gameObject(), nLayer_);
    tile->Show();
    return tile;
}

Tile::HiddenTileMap& Tile::hiddenTileList() {
    static HiddenTileMap* list = [] {
        auto* made = new HiddenTileMap();  // kept for the whole run
        // The reset empties the map but does not delete it, so the static pointer stays valid.
        RegisterStaticReset([made] { made->clear(); });
        return made;
    }();
    return *list;
}

void Tile::AddHiddenTile(E_MapData eMapData_, Tile* tile_) { hiddenTileList()[eMapData_].emplace_back(tile_); }

bool Tile::IsExcavateHiddenTile(E_MapData eMapData_) {
    auto it = hiddenTileList().find(eMapData_);
    // A code that was never listed counts as not excavated, whereas a listed code whose tiles have
    // no covers, or are all destroyed, counts as excavated.
    if (it == hiddenTileList().end()) return false;
    for (const Ref<Tile>& t : it->second)
        if (t && t->coverTile()) return false;
    return true;
}

void Tile::ClearHiddenTile(E_MapData eMapData_) {
    auto it = hiddenTileList().find(eMapData_);
    if (it == hiddenTileList().end()) return;
    for (const Ref<Tile>& t : it->second) {
        if (!t) continue;
        if (ChildBase* piece = t->hiddenTile()) {
            piece->Hide();
            // Free it too: the goal's flying copy has read what it needs, and a piece kept in use for
            // good would make every later level build new ones.
            piece->isUse = false;
        }
        // Without this, hiding the tile later would release a piece that may already serve another
        // tile.
        t->SetHiddenTile(nullptr);
    }
    // The key stays with an empty list, so IsExcavateHiddenTile still returns true for this code
    // afterwards.
    it->second.clear();
}

void SetLayerObjAndChild(GameObject* go, int32_t nLayer_) {
    if (!go) return;
    go->SetLayer(nLayer_);
    // Recursion reaches every depth, including pieces under the tile's holder; an object without
    // children ends it.
    for (size_t i = 0; i < go->childCount(); ++i) SetLayerObjAndChild(go->GetChild(i), nLayer_);
}

}  // namespace mw
