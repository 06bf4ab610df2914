/*
 * Stands in for the outcome popups by calling the level's own exits, so a level can end with no
 * popup on screen; without a live Game the direct exits do nothing.
 */
#include "level/OutcomePopups.h"

#include "level/Game.h"

namespace mw {

namespace {
// Leaves where each popup's close would, at once.
class QuietOutcomePopups final : public ILevelOutcomePopups {
public:
    void ShowClearFinale(int32_t, std::function<void()> onComplete) override {
        if (onComplete) onComplete();
    }
    void ShowLevelClear(int32_t) override {
        if (Game* game = Game::TryGet()) game->LeaveGame(true, true, false);
    }
    // The continue callback is dropped, so the offer counts as declined: the fail event goes out
    // first, then onEnd.
    void ShowFailContinue(std::function<void(int32_t)>, std::function<void()> onEnd) override {
        if (Game* game = Game::TryGet()) game->SendFailAppEvent();
        if (onEnd) onEnd();
    }
    void ShowLeaveGame() override {
        if (Game* game = Game::TryGet()) game->FailedLevel(0.0f);
    }
};
}  // namespace

ILevelOutcomePopups& ILevelOutcomePopups::Quiet() {
    static QuietOutcomePopups quiet;
    return quiet;
}

}  // namespace mw
