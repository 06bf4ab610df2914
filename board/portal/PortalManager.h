#pragma once
// The level's portal pairs: entrance n (1011..1020) leads to exit n + 10 (1021..1030). Filled while a
// level is laid out and unchanged during play; the fall-path search and the refill ask it.
#include <cstdint>
#include <unordered_map>

#include "board/map/E_MapData.h"
#include "platform/engine/Object.h"
#include "shell/Singleton.h"

namespace mw {

class Tile;

struct PortalGroup {
    Ref<Tile> portalIn;
    Ref<Tile> portalOut;
};

class PortalManager : public Singleton<PortalManager> {
public:
    static bool IsPortalCode(E_MapData code) {
        const int32_t c = ToInt(code);
        return c >= ToInt(E_MapData::BASE_TILES_PORTAL_IN_1) && c <= ToInt(E_MapData::BASE_TILES_PORTAL_OUT_10);
    }
    static bool IsPortalInCode(int32_t c) {
        return c >= ToInt(E_MapData::BASE_TILES_PORTAL_IN_1) && c <= ToInt(E_MapData::BASE_TILES_PORTAL_IN_10);
    }

    // Registers one portal end; a second tile with the same code replaces the first.
    void Add(E_MapData code, Tile* tile);
    void ResetData();
    bool isExist() const { return _bExist; }
    bool IsPortalIn(int32_t x, int32_t y) const;
    bool IsPortalOut(int32_t x, int32_t y) const;
    // The exit of the pair keyed by the cell, or nothing.
    Tile* GetOutByIn(int32_t x, int32_t y) const;
    // The pair key of a cell (its entrance code), -1 without a base piece.
    int32_t GetIndex(int32_t x, int32_t y) const;

private:
    const PortalGroup* Find(int32_t x, int32_t y) const;

    std::unordered_map<int32_t, PortalGroup> _dicPortalGroup;
    bool _bExist = false;
};

}  // namespace mw
