#pragma once
// The level's outcome popups through the popup registry: the finale banner, the clear popup, the continue
// offer and the quit dialog. The level scene holds one on its root and hands it to Game::outcomePopups.
// A popup whose template this build has not registered falls back to the quiet form, which leaves the
// level where that popup's close would, so a level never stalls behind a popup that cannot show.
#include "level/OutcomePopups.h"
#include "platform/engine/Engine.h"

namespace mw {

class LevelResultPopups final : public Component, public ILevelOutcomePopups {
public:
    void ShowClearFinale(int32_t eMode, std::function<void()> onComplete) override;
    void ShowLevelClear(int32_t nEarnedTotalCredit) override;
    void ShowFailContinue(std::function<void(int32_t nAddMove)> onContinue, std::function<void()> onEnd) override;
    void ShowLeaveGame() override;
};

// Registers the four popups' templates under their member names.
void RegisterLevelResultTemplates();
GameObject* BuildPopupClearFinale(GameObject* parent);
GameObject* BuildPopupLevelClear(GameObject* parent);
GameObject* BuildPopupFailContinue(GameObject* parent);
GameObject* BuildPopupLeaveGame(GameObject* parent);

}  // namespace mw
