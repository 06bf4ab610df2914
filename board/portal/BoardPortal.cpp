// The board's side of portals: registration while the tiles are laid out, and the queries of the
// fall-path search and the refill.
#include "board/Board.h"
#include "board/portal/PortalManager.h"

namespace mw {

void Board::ResetPortals() { PortalManager::Instance()->ResetData(); }

void Board::RegisterPortalTile(Tile* tile) {
    if (!tile || !tile->baseTile()) return;
    const E_MapData code = tile->baseTile()->eMapData();
    if (PortalManager::IsPortalCode(code)) PortalManager::Instance()->Add(code, tile);
}

bool Board::isPortalExist() const { return PortalManager::Instance()->isExist(); }

bool Board::IsPortalIn(int32_t x, int32_t y) const {
    const PortalManager& portals = *PortalManager::Instance();
    return portals.isExist() && portals.IsPortalIn(x, y);
}

bool Board::IsPortalOut(int32_t x, int32_t y) const {
    const PortalManager& portals = *PortalManager::Instance();
    return portals.isExist() && portals.IsPortalOut(x, y);
}

Tile* Board::GetPortalOut(int32_t x, int32_t y) const {
    const PortalManager& portals = *PortalManager::Instance();
    return portals.isExist() ? portals.GetOutByIn(x, y) : nullptr;
}

}  // namespace mw
