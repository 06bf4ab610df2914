#pragma once
// The popups that end a level, as the level's outcome opens them. The level scene holds one; the quiet
// one runs each completion at once and leaves the level where its popup's close would.
#include <cstdint>
#include <functional>

namespace mw {

class ILevelOutcomePopups {
public:
    virtual ~ILevelOutcomePopups() = default;
    // The finale banner for the board's cooking mode; onComplete runs once, after it has closed.
    virtual void ShowClearFinale(int32_t eMode, std::function<void()> onComplete) = 0;
    // The clear popup with the level's total credit; its close leaves the level as a clear.
    virtual void ShowLevelClear(int32_t nEarnedTotalCredit) = 0;
    // The continue offer: onContinue(moves granted) when the player continues, onEnd when they give up
    // (after the fail report).
    virtual void ShowFailContinue(std::function<void(int32_t nAddMove)> onContinue, std::function<void()> onEnd) = 0;
    // The quit dialog of the in-level options' give-up button.
    virtual void ShowLeaveGame() = 0;

    static ILevelOutcomePopups& Quiet();
};

}  // namespace mw
