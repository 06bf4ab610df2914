#pragma once
// An effects layer that keeps every goal flight until the test lands it, and the hurry warning's calls;
// and outcome popups that record which of them opened.
#include <functional>
#include <vector>

#include "level/LevelEffects.h"
#include "level/OutcomePopups.h"

namespace mw::test {

class LevelEffectsRecorder : public ILevelEffects {
public:
    struct Flight {
        Vector3 from, to;
        E_MapData code, goalCode;
        float delay;
        std::function<void()> onArrive;
    };
    void ShowCollectSprite(const Vector3& from, const Vector3& to, E_MapData code, E_MapData goalCode, float delay,
                           std::function<void()> onArrive) override {
        flights.push_back({from, to, code, goalCode, delay, std::move(onArrive)});
    }
    void ShowWarning(bool bShow) override {
        if (bShow) ++warningsRaised;
        warning = bShow;
    }
    bool IsShowWarning() const override { return warning; }

    // Lands the oldest flight still in the air.
    void LandOne() {
        ASSERT_FALSE(flights.empty());
        Flight f = std::move(flights.front());
        flights.erase(flights.begin());
        f.onArrive();
    }
    void LandAll() {
        while (!flights.empty()) LandOne();
    }

    std::vector<Flight> flights;
    int warningsRaised = 0;
    bool warning = false;
};

class OutcomeRecorder : public ILevelOutcomePopups {
public:
    void ShowClearFinale(int32_t, std::function<void()> onComplete) override {
        ++finales;
        if (onComplete) onComplete();
    }
    void ShowLevelClear(int32_t) override { ++clears; }
    void ShowFailContinue(std::function<void(int32_t)>, std::function<void()>) override { ++continueOffers; }
    void ShowLeaveGame() override {}

    int finales = 0, clears = 0, continueOffers = 0;
};

}  // namespace mw::test
