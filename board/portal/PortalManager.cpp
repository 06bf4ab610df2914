/*
 * Keeps the portal pairs under their entrance code and tells whether a cell is an entrance or an
 * exit and where it leads. A query reads the code of the cell's base piece on the board, turns it
 * into the pair's key and looks up the group.
 */
#include "board/portal/PortalManager.h"

#include "board/Board.h"
#include "board/Tile.h"

namespace mw {

namespace {

Tile* CellTile(int32_t x, int32_t y) {
    Board* board = Board::TryGet();
    return board ? board->GetTile(x, y) : nullptr;
}

bool StandsAt(const Ref<Tile>& tile, int32_t x, int32_t y) {
    const Tile* t = tile.get();
    return t && t->row == x && t->column == y;
}

}  // namespace

void PortalManager::Add(E_MapData code, Tile* tile) {
    const int32_t c = ToInt(code);
    const bool in = IsPortalInCode(c);
    // Exit 1023 becomes key 1013, the group of entrance 1013. Either end may be added first, since
    // the lookup creates the group.
    PortalGroup& group = _dicPortalGroup[in ? c : c - 10];
    if (in) {
        group.portalIn = Ref<Tile>(tile);
    } else {
        group.portalOut = Ref<Tile>(tile);
    }
    _bExist = true;
}

void PortalManager::ResetData() {
    if (!_bExist) return;
    _bExist = false;
    _dicPortalGroup.clear();
}

int32_t PortalManager::GetIndex(int32_t x, int32_t y) const {
    const Tile* tile = CellTile(x, y);
    if (!tile || !tile->baseTile()) return -1;
    const int32_t c = ToInt(tile->baseTile()->eMapData());
    // Codes that are no portal also lose 10, but 1001 becomes 991, which matches no key.
    return IsPortalInCode(c) ? c : c - 10;
}

const PortalGroup* PortalManager::Find(int32_t x, int32_t y) const {
    auto it = _dicPortalGroup.find(GetIndex(x, y));
    return it == _dicPortalGroup.end() ? nullptr : &it->second;
}

bool PortalManager::IsPortalIn(int32_t x, int32_t y) const {
    const PortalGroup* g = Find(x, y);
    // Both ends share one group, so the position decides which end this cell is.
    return g && StandsAt(g->portalIn, x, y);
}

bool PortalManager::IsPortalOut(int32_t x, int32_t y) const {
    const PortalGroup* g = Find(x, y);
    return g && StandsAt(g->portalOut, x, y);
}

Tile* PortalManager::GetOutByIn(int32_t x, int32_t y) const {
    const PortalGroup* g = Find(x, y);
    return g ? g->portalOut.get() : nullptr;
}

}  // namespace mw
