#pragma once
// Placeholders for the game parts not built yet: the level scene, the lobby, the player's state, lives,
// away-time coins, notices, tutorials, adverts and purchases. Each answers at once
// (within the call), so the start-up chain runs to its end; the level scene and the lobby show as plain
// objects in the main scene, so a headless dump tells where the game is. README.md's "What the game does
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

// A new player who has cleared no level.
class Player : public services::Player {
public:
    void Initialize() override {}
    int32_t clearedLevel() override { return cleared; }
    int8_t force_update() override { return forceUpdate; }
    void set_force_update(int8_t value) override { forceUpdate = value; }
    void SetAdvertisingId(const std::string& id) override { advertisingId = id; }
    int32_t GetCurrentLevelIndex() override { return GetLevelIndex(cleared + 1); }
    // Ten levels in the first dish, fifteen in each later one.
    int32_t GetLevelIndex(int32_t level) override;
    std::string GetFoodDownloadResource(int32_t dishIndex) override;
    int32_t uid() override { return 0; }
    bool isValidUID() override { return false; }  // no server id yet

    int32_t cleared = 0;
    int8_t forceUpdate = 0;
    std::string advertisingId;
};

class Lives : public services::Lives {
public:
    void SetGoalTime() override {}
    void StartTimer(int32_t seconds) override { timerSeconds = seconds; }
    int32_t timerSeconds = 0;
};

class AwayCoins : public services::AwayCoins {
public:
    void Save() override {}
    void Load() override {}
};

// The level scene as the object "Game" (hidden until a level shows).
class LevelScene : public services::LevelScene {
public:
    void PlaceInScene(const services::SceneParts& parts) override;
    void Hide() override;
    bool IsShow() override;
    bool buttonEnabled() override { return buttons; }
    void OnClickOption() override {}
    // Back to the lobby.
    void LeaveGame(bool a, bool b, bool initialise) override;
    void UnregistAllHighlights() override {}
    void SetBoardTouchEnabled() override { buttons = true; }
    // No question to ask: back to the lobby.
    void ShowLeaveGame() override { LeaveGame(false, false, true); }
    void ShowLevel();  // what a level start would do
    bool buttons = false;

private:
    Ref<GameObject> root_;
};

class Tutorials : public services::Tutorials {
public:
    bool IsShow() override { return shown; }
    void CheckDecoTutorial() override {}
    bool shown = false;
};

// The lobby as the object "Lobby" with its title and a state line, registered while that object exists.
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
    // The options button's action (the lobby options of the interface framework, set by the app); without
    // one the lobby shows no options button.
    Action onOption;
    bool place = true;  // false: the scene has no lobby (not registered)

private:
    Ref<GameObject> root_;
    Ref<ui::Text> state_;
};

class Notices : public services::Notices {
public:
    void ShowBySequence(Action onComplete) override;
};

class Adverts : public services::Adverts {
public:
    void Initialize(Action onReady) override;
};

class Purchases : public services::Purchases {
public:
    void Clear() override {}
};

}  // namespace mw::placeholders
