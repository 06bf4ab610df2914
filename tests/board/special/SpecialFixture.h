#pragma once
// Board tests of specials, combinations, the shuffle and portals: the board fixture plus recording
// special effects and failure routines, a fine frame step that lands exactly on the effects' wait
// times, and a timeline of when each cell's block left and when each effect token went.
#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "board/fixture/BoardFixture.h"
#include "board/special/SpecialEffects.h"

namespace mw::test {

class RecordingSpecialEffects : public IBoardSpecialEffects {
public:
    struct Call {
        std::string what;
        double time;
        Vector3 position;
        int32_t value;  // the kind, the colour or the line count, by call
    };
    struct Copy {
        Block* target;
        Block::E_Special kind;
        DelegateCompleteMove onLanded;
        double sentAt;
    };

    void ShowSpecialLine(const Vector3& p, Block::E_Special kind, int32_t nLines) override {
        Add("line", p, static_cast<int32_t>(kind));
        lineCounts.push_back(nLines);
    }
    void ShowSpecialRange(const Vector3& p) override { Add("range", p, 0); }
    int32_t ShowSpecialColor(const Vector3& p, int32_t nColor) override {
        Add("color", p, nColor);
        return ++lastColorEffect;
    }
    void EndColor(int32_t nEffect) override { Add("endColor", {}, nEffect); }
    void ShowBlockSpecialColor(int32_t nColor, E_MapData, Block*, const Vector3& p, float) override {
        Add("colorCopy", p, nColor);
    }
    void ShowBlockSpecialColorCombine(int32_t, Block::E_Special kind, const Vector2&, const Vector3& to,
                                      DelegateCompleteMove onLanded, Block* target, float) override {
        Add("combineCopy", to, static_cast<int32_t>(kind));
        copies.push_back({target, kind, std::move(onLanded), now()});
    }
    void ShowSpecialMix(int32_t, E_MapData, Block::E_Special kind, const Vector3& from, const Vector3&) override {
        Add("mix", from, static_cast<int32_t>(kind));
    }
    void ShowSpecialRangexLine(const Vector3& p, bool bHorizontal) override { Add("rangeXLine", p, bHorizontal); }
    void ShowSpecialRangexRange(const Vector3& p) override { Add("rangeXRange", p, 0); }
    void ShowBlockSpecialColorXColor(const Vector3& p) override { Add("colorXColor", p, 0); }
    void ShowCollect(const Vector3& p) override { Add("collect", p, 0); }
    void ShakeScreen() override { Add("shake", {}, 0); }
    void StopShake() override { Add("stopShake", {}, 0); }

    // Lands every copy sent at least `flight` seconds ago, each exactly once.
    void Land(double flight = 0.0) {
        std::vector<Copy> due;
        for (auto it = copies.begin(); it != copies.end();) {
            if (now() - it->sentAt >= flight - 1e-9) {
                due.push_back(std::move(*it));
                it = copies.erase(it);
            } else {
                ++it;
            }
        }
        for (Copy& c : due) c.onLanded(c.target, c.kind);
    }
    int Count(const std::string& what) const {
        return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const Call& c) { return c.what == what; }));
    }
    std::vector<Call> Of(const std::string& what) const {
        std::vector<Call> out;
        for (const Call& c : calls)
            if (c.what == what) out.push_back(c);
        return out;
    }

    std::vector<Call> calls;
    std::vector<int32_t> lineCounts;
    std::vector<Copy> copies;
    int32_t lastColorEffect = 0;
    double origin = 0.0;  // call times are counted from here

private:
    double now() const;
    void Add(const std::string& what, const Vector3& p, int32_t value) { calls.push_back({what, now() - origin, p, value}); }
};

class RecordingOutcome : public IBoardOutcome {
public:
    void FailedState() override { calls.push_back("FailedState"); }
    void StopSoundFailed() override { calls.push_back("StopSoundFailed"); }
    void OnFailedLevel() override { calls.push_back("OnFailedLevel"); }
    std::vector<std::string> calls;
};

// A board of stripes that never touch a special's colour: columns alternate B and C.
std::vector<std::string> Stripes(int32_t w, int32_t h);

class SpecialTest : public BoardTest {
protected:
    static constexpr double kStep = 0.005;  // divides every wait of the effects
    using Token = Board::E_SpecialEffect;

    void SetUp() override;

    // Codes for the map: real specials go into the second "Blocks" layer over a food or alone.
    static constexpr int32_t kLineW = 7001, kLineH = 7002, kRange = 7003, kColor = 7004;
    // The six combinations as the two specials that make each, in the board's order.
    static constexpr std::array<std::pair<int32_t, int32_t>, 6> kCombinations = {
        {{kLineW, kLineH}, {kRange, kLineW}, {kRange, kRange}, {kColor, kLineH}, {kColor, kRange}, {kColor, kColor}}};
    // Specials (x, y, code) laid on a striped board; a colour special gets colour A (absent from the stripes).
    static MapBuilder StripedBoard(int32_t w, int32_t h, const std::vector<std::tuple<int32_t, int32_t, int32_t>>& specials);

    // Notes the grid and the clock; the timeline counts from here.
    void Begin();
    // Steps `seconds` from Begin in frames of kStep, landing copies `flight` seconds after they were
    // sent (negative: never), and notes what changed after each frame.
    void RunTo(double seconds, double flight = 0.2);
    // Steps until the board rests with input on; false when the budget runs out.
    bool RunToRest(double maxSeconds = 20.0, double flight = 0.2);
    void Observe();

    // When the block that stood on a cell at Begin left it (-1: never).
    double EmptiedAt(int32_t x, int32_t y) const {
        auto it = emptied.find({x, y});
        return it == emptied.end() ? -1.0 : it->second;
    }
    // When the n-th occurrence of a token was removed (-1: never).
    double TokenGoneAt(Token token, size_t n = 0) const {
        auto it = tokenGone.find(static_cast<int32_t>(token));
        return it == tokenGone.end() || it->second.size() <= n ? -1.0 : it->second[n];
    }
    bool Holds(Token token) const {
        const auto& l = board->specialEffects();
        return std::find(l.begin(), l.end(), token) != l.end();
    }
    // Every cell of the board holds a shown block standing on its own cell.
    bool AllCellsFilled() const;
    // The cell of the block at Begin that was at this world position (the goal checks name positions).
    std::pair<int32_t, int32_t> CellAt(const Vector3& p) const;

    RecordingSpecialEffects fx;
    RecordingOutcome outcome;
    double t0 = 0.0;
    std::array<std::array<Block*, Board::BOARD_SIZE>, Board::BOARD_SIZE> original{};
    std::array<std::array<Vector3, Board::BOARD_SIZE>, Board::BOARD_SIZE> originalPos{};
    std::map<std::pair<int32_t, int32_t>, double> emptied;
    std::map<int32_t, std::vector<double>> tokenGone;
    std::vector<Token> lastTokens;
};

}  // namespace mw::test
