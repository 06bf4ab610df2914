/*
 * Keeps a level map as plain lists of cell codes and turns it into MapLevelData by way of JSON, so
 * tests go through the real reader as well. The constructor calls Resize for valid defaults, a
 * test then changes entries through At, and Read passes the result of Json to ReadJson. Nothing is
 * cached, so a later change shows in the next Read. Call Resize before making changes, because it
 * refills the cell lists.
 */
#pragma once
// A small, valid level map in the editor's layout that a test bends into the shape it needs.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "board/map/MapLevelData.h"

namespace mw::testing {

struct MapFixture {
    int32_t width = 3;
    int32_t height = 3;
    // Cell codes, top line first, one list per layer.
    std::vector<int32_t> deco, base, hidden, cover;
    std::vector<int32_t> block, piece, piece2;
    std::vector<int32_t> missions, drops, specialDrops;
    // Paired with the lists above by position: missions[i] takes missionCounts[i] and drops[i]
    // takes dropWeights[i], while an entry of specialDrops takes four numbers in a row.
    std::vector<int32_t> missionCounts, dropWeights, specialProps;
    // Mode, moves, seconds and the value GetCollect returns, in that order. Resize leaves them as
    // they are.
    std::vector<int32_t> modeAndLimit = {1, 20, 0, 0};
    bool withSpecialDrops = false;

    // A 3 x 3 board of random foods with two drop colours and one food goal.
    MapFixture() { Resize(3, 3); }

    void Resize(int32_t w, int32_t h) {
        width = w;
        height = h;
        // The grid needs at least two cells, since drops[1] is written below without a bounds
        // check.
        const size_t n = static_cast<size_t>(w * h);
        deco.assign(n, 0);
        base.assign(n, 1001);
        hidden.assign(n, 0);
        cover.assign(n, 0);
        block.assign(n, 4001);
        piece.assign(n, 0);
        piece2.assign(n, 0);
        missions.assign(n, 0);
        drops.assign(n, 0);
        specialDrops.assign(n, 0);
        missions[0] = 4002;
        missionCounts = {10};
        drops[0] = 4002;
        drops[1] = 4003;
        dropWeights = {10, 10};
    }

    // Entry of cell (x, y): the top line comes first.
    size_t At(int32_t x, int32_t y) const { return static_cast<size_t>((height - 1 - y) * width + x); }

    // The prefix changes only the names, "_" giving "_0", "_1" and so on; the map's getters ask by
    // position.
    static nlohmann::json Props(const std::vector<int32_t>& values, const std::string& prefix = "") {
        nlohmann::json out = nlohmann::json::array();
        for (size_t i = 0; i < values.size(); ++i) {
            out.push_back({{"name", prefix + std::to_string(i)}, {"type", "int"}, {"value", values[i]}});
        }
        return out;
    }

    nlohmann::json Layer(const std::string& name, const std::vector<int32_t>& data,
                         nlohmann::json props = nullptr) const {
        nlohmann::json l = {{"name", name}, {"type", "tilelayer"}, {"data", data}, {"width", width},
                            {"height", height}, {"opacity", 1}, {"visible", true}, {"x", 0}, {"y", 0}};
        if (!props.is_null()) l["properties"] = props;
        return l;
    }

    nlohmann::json Json() const {
        nlohmann::json settings = nlohmann::json::array();
        settings.push_back(Layer("Missions", missions, Props(missionCounts)));
        settings.push_back(Layer("Drops", drops, Props(dropWeights)));
        if (withSpecialDrops) settings.push_back(Layer("Special Drops", specialDrops, Props(specialProps, "p")));
        // Filled with zeros to the size of base so that it has one code per cell. Its index is 2,
        // or 3 once Special Drops is added, which matters to tests that erase layers by position.
        settings.push_back(Layer("Mode & Limit", std::vector<int32_t>(base.size(), 0), Props(modeAndLimit, "_")));
        return {
            {"type", "map"},
            {"orientation", "orthogonal"},
            {"width", width},
            {"height", height},
            {"tilewidth", 100},
            {"tileheight", 100},
            {"layers",
             {{{"type", "group"},
               {"name", "Tiles"},
               {"layers", {Layer("Deco", deco), Layer("Base", base), Layer("Hidden", hidden), Layer("Cover", cover)}}},
              {{"type", "group"},
               {"name", "Blocks"},
               {"layers", {Layer("Block", block), Layer("Piece", piece), Layer("Piece 2", piece2)}}},
              {{"type", "group"}, {"name", "Level Settings"}, {"layers", settings}}}},
        };
    }

    MapLevelData Read() const {
        MapLevelData map;
        JsonReadReport report;
        // Throwing stops a test whose bend made the JSON unreadable, so it cannot go on to check a
        // half-filled map.
        if (!ReadJson(Json(), map, report)) throw std::runtime_error("fixture does not read: " + report.error);
        return map;
    }
};

}  // namespace mw::testing
