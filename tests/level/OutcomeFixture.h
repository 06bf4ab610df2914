#pragma once
// The level scene with the level popup's and the banner's templates, recording stand-ins for the clear
// and failure popups, the analytics events and the ready boosters' effects, and a player whose items,
// coins and booster choices the test sets.
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "LevelFixture.h"
#include "level/LevelPlayer.h"
#include "level/LevelStandIns.h"
#include "level/OutcomePopups.h"
#include "level/popup/PopupGameLevel.h"

namespace mw::test {

class RecordingOutcomePopups : public ILevelOutcomePopups {
public:
    void ShowClearFinale(int32_t, std::function<void()> onComplete) override;
    void ShowLevelClear(int32_t nEarnedTotalCredit) override;
    void ShowFailContinue(std::function<void(int32_t)> onContinue, std::function<void()> onEnd) override;
    void ShowLeaveGame() override { calls.push_back("leave"); }
    int Count(const std::string& call) const;

    std::vector<std::string> calls;
    bool autoFinale = true;  // the finale closes at once
    std::function<void()> finale;
    std::function<void(int32_t)> onContinue;
    std::function<void()> onEnd;
    int32_t clearCredit = -1;
};

class RecordingAppEvents : public ILevelAppEvents {
public:
    void ClearRate(bool bSuccess) override { lines.push_back(bSuccess ? "clear-rate success" : "clear-rate fail"); }
    void LevelCompleted(const GamePlayState&) override { lines.push_back("level completed"); }
    void LevelFailed(const GamePlayState&) override { lines.push_back("level failed"); }
    void GameMode(const std::string& mode) override { lines.push_back("GameMode " + mode); }
    void LevelSkip() override { lines.push_back("ingame level skip"); }
    std::vector<std::string> lines;
};

class ScriptedReadyEffects : public IReadyItemEffects {
public:
    bool ShowReadyItem(int32_t eType) override {
        asked.push_back(eType);
        return starts;
    }
    bool starts = true;
    std::vector<int32_t> asked;
};

class FakeLevelPlayer : public ILevelPlayer {
public:
    bool IsUseReadyItem(int32_t eType) override { return chosen.count(eType) > 0; }
    void ResetReadyItems() override { chosen.clear(); }
    void UseItem(int32_t eType) override { ++used[eType]; }
    int32_t CheckUnlockItem(bool bReadyItem) override {
        int32_t& kind = bReadyItem ? unlockBooster : unlockItem;
        return std::exchange(kind, -1);  // reported once
    }
    void ShowItemAcquisitionPopup(int32_t eType, std::function<void()> onComplete) override {
        acquisitions.push_back(eType);
        pendingAcquisition = std::move(onComplete);
    }
    bool SpendCoin(int32_t n) override {
        coinsSpent += n;
        return true;
    }
    void AddChallengeStep() override { ++challengeSteps; }
    void ClearReportError() override { ++errorClears; }

    std::set<int32_t> chosen;
    std::map<int32_t, int> used;
    int32_t unlockBooster = -1, unlockItem = -1;
    std::vector<int32_t> acquisitions;
    std::function<void()> pendingAcquisition;
    int32_t coinsSpent = 0;
    int challengeSteps = 0, errorClears = 0;
};

class OutcomeTest : public LevelTest {
protected:
    static constexpr int32_t kClearCredit = 30;    // config row 9
    static constexpr int32_t kBonusCredit = 2;     // config row 17
    static constexpr int32_t kContinueTime = 15;   // config row 4
    static constexpr int32_t kSkipPrice = 900;     // config row 31

    void SetUp() override;
    void TearDown() override;

    // Sets the map up in that mode and waits until the board takes taps.
    bool Start(std::unique_ptr<MapLevelData> map, Game::E_GameMode mode, int32_t nLevel = 1);
    // The level popup, registered once it has been shown.
    PopupGameLevel* LevelPopup();
    bool LevelPopupOpen();
    // Presses a button of the open level popup (by its path below the popup).
    void Press(const std::string& path);

    RecordingOutcomePopups outcome;
    RecordingAppEvents events;
    ScriptedReadyEffects readyEffects;
    FakeLevelPlayer levelPlayer;
    FakeGameServer* server = nullptr;
    FakeTables* tables = nullptr;
    FakeLevelScene* unusedScene = nullptr;

private:
    ILevelPlayer* previousPlayer_ = nullptr;
};

// Two columns of A over two columns of B (4 x 2): tapping (0, 0) pops the four A.
MapBuilder Groups4x2(int32_t moves, int32_t seconds, int32_t goalA);

}  // namespace mw::test
