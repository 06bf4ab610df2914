#pragma once
// The level scene with its result popups registered, over a player of its own (UserInfo on a store in
// the test's folder, the shipped tables) and adverts the test answers by hand.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board/Board.h"
#include "board/fixture/BoardFixture.h"
#include "data/asset/IAssetSource.h"
#include "data/topbar/TopGoodsUI.h"
#include "level/Game.h"
#include "level/result/PopupClearFinale.h"
#include "level/result/PopupFailContinue.h"
#include "level/result/PopupLeaveGame.h"
#include "level/result/PopupLevelClear.h"
#include "platform/core/Scoped.h"
#include "platform/io/Preferences.h"
#include "platform/runner/Presentation.h"
#include "shell/services/Placeholders.h"
#include "support/EngineHarness.h"
#include "support/services/FakeServices.h"

namespace mw {
class UserInfo;
}

namespace mw::test {

// Rewarded and interstitial adverts held until the test answers them.
class HeldAdverts : public services::Adverts {
public:
    struct Call {
        std::string kind;  // "reward" or "interstitial"
        int32_t unit = 0;
        services::Action callback;
    };
    void Initialize(services::Action onReady) override {
        if (onReady) onReady();
    }
    void ShowRewardAD(int32_t unit, services::Action onReward) override {
        calls.push_back({"reward", unit, std::move(onReward)});
    }
    void ShowInterstitialAD(int32_t unit, services::Action onClose) override {
        calls.push_back({"interstitial", unit, std::move(onClose)});
    }
    // Runs the last call's callback (the reward, or the interstitial's close).
    void Finish() {
        ASSERT_FALSE(calls.empty());
        services::Action a = std::move(calls.back().callback);
        calls.back().callback = nullptr;
        if (a) a();
    }
    int Count(const std::string& kind) const {
        int n = 0;
        for (const Call& c : calls) n += c.kind == kind;
        return n;
    }
    std::vector<Call> calls;
};

class ResultTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A level of that mode on screen, taking taps: moves (or seconds when timed) and one open goal.
    void StartLevel(Game::E_GameMode mode, bool timed = false);
    void Wait(double seconds);
    // The registry's popup of that kind, shown or not.
    template <class T>
    T* Popup(E_Resource value);
    bool IsOpen(E_Resource value);
    // A tap on a button (two frames).
    void Click(const Ref<ui::Button>& button);

    UserInfo& user();
    GamePlayState& record() { return board->gamePlayState(); }

    EngineHarness harness;
    runner::Presentation* presentation = nullptr;
    Scoped<services::StartupServices> installed;
    Scoped<std::shared_ptr<IAssetSource>> assets;
    std::string prefsPath;
    std::unique_ptr<io::Preferences> prefs;
    Scoped<io::Preferences*> prefsScope;
    Scoped<TopGoodsUI::Services> barServices;
    std::vector<TopGoodsUI::E_Type> shopsOpened;
    Game* game = nullptr;
    TopGoodsUI* topBar = nullptr;
    Board* board = nullptr;
    FakeTables* tables = nullptr;
    FakeGameServer* server = nullptr;
    HeldAdverts* adverts = nullptr;
    placeholders::Lobby* lobby = nullptr;
};

}  // namespace mw::test
