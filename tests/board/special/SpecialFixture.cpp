/*
 * Builds the boards the special tests load and records, against a clock started by Begin, when
 * blocks leave their cells and tokens leave the board. A test loads a board, calls Begin, taps,
 * then advances with RunTo or RunToRest. Both call Observe around every frame, which compares the
 * live board with the snapshot from Begin and fills emptied and tokenGone.
 */
#include "SpecialFixture.h"

#include <cmath>

#include "platform/engine/Time.h"

namespace mw::test {

// Width 5 gives "BCBCB" in every row.
std::vector<std::string> Stripes(int32_t w, int32_t h) {
    std::vector<std::string> rows(static_cast<size_t>(h), std::string(static_cast<size_t>(w), 'B'));
    for (auto& r : rows)
        for (int32_t x = 0; x < w; ++x) r[static_cast<size_t>(x)] = x % 2 ? 'C' : 'B';
    return rows;
}

MapBuilder SpecialTest::StripedBoard(int32_t w, int32_t h,
                                     const std::vector<std::tuple<int32_t, int32_t, int32_t>>& specials) {
    MapBuilder map(w, h);
    map.Foods(Stripes(w, h));
    for (auto [x, y, code] : specials) {
        if (code == kColor) map.BlockCode(0, x, y, 4002);
        map.BlockCode(1, x, y, code);
    }
    return map;
}

double RecordingSpecialEffects::now() const { return Time::time(); }

void SpecialTest::SetUp() {
    BoardTest::SetUp();
    harness.SetDefaultDelta(kStep);
    // Only the special effects and the outcome are replaced; the other services stay those of sv.
    BoardServices s = sv.All();
    s.special = &fx;
    s.outcome = &outcome;
    board->SetServices(s);
}

void SpecialTest::Begin() {
    t0 = Now();
    fx.origin = t0;
    emptied.clear();
    tokenGone.clear();
    lastTokens = board->specialEffects();
    for (int32_t x = 0; x < Board::BOARD_SIZE; ++x) {
        for (int32_t y = 0; y < Board::BOARD_SIZE; ++y) {
            original[x][y] = board->GetBlock(x, y);
            originalPos[x][y] = original[x][y] ? original[x][y]->GetPosition() : Vector3{};
        }
    }
}

void SpecialTest::Observe() {
    const double t = Now() - t0;
    for (int32_t x = 0; x < board->sizeRow(); ++x) {
        for (int32_t y = 0; y < board->sizeColumn(); ++y) {
            Block* b = original[x][y];
            if (!b || emptied.count({x, y})) continue;
            // The pointer comparison comes first, so a block is dereferenced only while the grid
            // still holds it. A block that falls away counts as gone too.
            if (board->GetBlock(x, y) != b || !b->IsShow()) emptied[{x, y}] = t;
        }
    }
    std::vector<Token> now = board->specialEffects();
    for (Token token : lastTokens) {
        auto it = std::find(now.begin(), now.end(), token);
        if (it == now.end()) {
            tokenGone[static_cast<int32_t>(token)].push_back(t);
        } else {
            // Each match is used up, so duplicates count separately: two equal tokens before and
            // one now record one removal.
            now.erase(it);
        }
    }
    lastTokens = board->specialEffects();
}

void SpecialTest::RunTo(double seconds, double flight) {
    // Catches what the tap changed before any frame ran, giving it time 0.
    Observe();
    // The margin stops rounding from adding a tiny extra frame.
    while (Now() - t0 < seconds - 1e-9) {
        const double left = seconds - (Now() - t0);
        harness.Step(1, std::min(kStep, left));
        // Landing precedes Observe, so its results carry this frame's time.
        if (flight >= 0.0) fx.Land(flight);
        Observe();
    }
}

bool SpecialTest::RunToRest(double maxSeconds, double flight) {
    Observe();
    // The budget counts from Begin, not from this call.
    while (Now() - t0 < maxSeconds) {
        harness.Step(1, kStep);
        if (flight >= 0.0) fx.Land(flight);
        Observe();
        if (board->IsAvailableNextMove() && board->touchEnabled()) return true;
    }
    return false;
}

bool SpecialTest::AllCellsFilled() const {
    for (int32_t x = 0; x < board->sizeRow(); ++x) {
        for (int32_t y = 0; y < board->sizeColumn(); ++y) {
            const Block* b = board->GetBlock(x, y);
            if (!b || !b->IsShow() || b->row != x || b->column != y) return false;
        }
    }
    return true;
}

// Gives (-1, -1) when no starting block matches.
std::pair<int32_t, int32_t> SpecialTest::CellAt(const Vector3& p) const {
    for (int32_t x = 0; x < Board::BOARD_SIZE; ++x)
        for (int32_t y = 0; y < Board::BOARD_SIZE; ++y)
            if (original[x][y] && std::abs(originalPos[x][y].x - p.x) < 0.01f && std::abs(originalPos[x][y].y - p.y) < 0.01f)
                return {x, y};
    return {-1, -1};
}

}  // namespace mw::test
