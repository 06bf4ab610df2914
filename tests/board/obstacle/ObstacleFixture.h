#pragma once
// Board tests with the game's own piece kinds: the real templates, recorded piece sounds and small
// maps that put one piece next to a food group or a special.
#include <string>
#include <vector>

#include "board/obstacle/BlockObstacles.h"
#include "board/obstacle/PieceArt.h"
#include "board/obstacle/PieceTemplates.h"
#include "board/obstacle/TileLayers.h"
#include "board/fixture/BoardFixture.h"

namespace mw::test {

class ObstacleTest : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        RegisterPieceTemplates();
        SetPieceSoundListener([this](E_SFX id) { sounds.push_back(id); });
    }
    void TearDown() override {
        SetPieceSoundListener(nullptr);
        BoardTest::TearDown();
    }

    template <class T>
    T* Piece(int32_t x, int32_t y) const {
        Block* b = At(x, y);
        return b ? dynamic_cast<T*>(b->GetLastChild()) : nullptr;
    }
    // The top piece's code at a cell; 0 when the cell holds no piece.
    int32_t TopCode(int32_t x, int32_t y) const {
        Block* b = At(x, y);
        return b && b->GetLastChild() ? ToInt(b->GetLastChild()->eMapData()) : 0;
    }
    int CountSound(E_SFX id) const {
        int n = 0;
        for (E_SFX s : sounds) n += s == id;
        return n;
    }
    // Goal reports of piece codes (no foods), as (code, goal code).
    std::vector<std::pair<int32_t, int32_t>> PieceReports() const {
        std::vector<std::pair<int32_t, int32_t>> out;
        for (const auto& c : sv.goals.checks) {
            const int32_t code = ToInt(c.code);
            if (code > 0 && (code < 4001 || code > 5000)) out.emplace_back(code, ToInt(c.goalCode));
        }
        return out;
    }
    // Steps one frame at a time for the given game time.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Wait(1.0 / 60.0);
    }

    std::vector<E_SFX> sounds;
};

}  // namespace mw::test
