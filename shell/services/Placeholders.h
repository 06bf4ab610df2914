#pragma once
// Placeholders for the game parts not built yet: the lobby, notices, tutorials, adverts and
// purchases. Each answers at once (within the call), so the start-up chain runs to its end; the
// lobby shows as a plain object in the main scene with a button that starts the player's next
// level, so a headless dump tells where the game is. README.md's "What the game does
// not do (yet)" lists the same parts; the service table in app/GameApp.cpp names each slot that holds one.
// When a part is built, its line in that table changes and its class here goes.
//
// Public fields are the state a placeholder keeps in place of the real part's.
#include <cstdint>
#include <string>

#include "platform/engine/Object.h"
#include "shell/services/StartupServices.h"

namespace mw {
namespace ui {
class Text;
}
}  // namespace mw

namespace mw::placeholders {

using services::Action;

class Tutorials : public services::Tutorials {
public:
    bool IsShow() override { return shown; }
    void CheckDecoTutorial() override {}
    bool shown = false;
};

// The lobby as the object "Lobby" with its title, a state line and the button "NextLevel" (its label
// reads "Level N" with the player's next level), registered while that object exists. The button opens
// the level popup for that level in LEVEL mode, as the level ball does.
class Lobby : public services::Lobby {
public:
    void PlaceInScene(const services::SceneParts& parts) override;
    bool IsRegistered() override { return static_cast<bool>(root_); }
    void Hide() override;
    void Show() override;
    bool IsShow() override;
    void ChangeViewInitialize() override {}
    void ShowPrologue(Action onComplete) override;
    void SetNewIcons() override {}
    void SetEventButtons(bool open) override;
    bool IsFoodIntroShown() override { return foodIntroShown; }
    void ShowDownloadPopup(Action onHide) override;
    void LocalizationTexts() override {}
    bool foodIntroShown = false;
    bool place = true;  // false: the scene has no lobby (not registered)

    // The next level's button.
    void OnClickNextLevel();

private:
    void RefreshNextLevel();
    Ref<GameObject> root_;
    Ref<ui::Text> state_;
    Ref<ui::Text> nextLevel_;
};

class Notices : public services::Notices {
public:
    void ShowBySequence(Action onComplete) override;
};

// Every advert is watched to the end at once: the reward or the close runs within the call.
class Adverts : public services::Adverts {
public:
    void Initialize(Action onReady) override;
    void ShowRewardAD(int32_t nUnit, Action onReward) override;
    void ShowInterstitialAD(int32_t nUnit, Action onClose) override;
    int32_t rewardShown = 0, interstitialShown = 0;
};

class Purchases : public services::Purchases {
public:
    void Clear() override {}
};

}  // namespace mw::placeholders
