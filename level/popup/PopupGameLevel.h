#pragma once
// The level popup, before and after a level. Its start form shows the level number, the picture of the
// level's cooking phase, the phase progress of the current dish (three tabs, one row of steps each) and
// the ready-booster bar; its start enters the level. Its fail form, after a lost level, offers a retry
// and, from the fifth recorded failure of a story level on, a skip of the level for coins. The close
// button (and the back key) goes back to the lobby, or leaves the lost level.
//
//   PopupManager::Instance()->Show<PopupGameLevel>(E_Resource::PopupGameLevel)
//       ->SetData(PopupGameLevel::E_Type::START, level, Game::E_GameMode::LEVEL);
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "board/BoardServices.h"
#include "shell/DisplayComponent.h"
#include "ui/popup/AnimatorPopup.h"

namespace mw {

class Table_mode;
class IReadyItem;
class ILevelAppEvents;
namespace ui {
class Button;
class Text;
}  // namespace ui

using LevelGameMode = IBoardLevel::E_GameMode;

// One row of steps: a check per level of the phase and a cat on the level to play next.
class GameLevelProgressModeStep : public DisplayComponent {
public:
    std::vector<Ref<GameObject>> arrGoCheck;
    std::vector<Ref<GameObject>> arrGoCat;
    // Shows the row for phase nMode with nProgress of its levels done; the cat stands only in the
    // current level's phase (nCurrentMode).
    void Show(int32_t nMode, int32_t nProgress, int32_t nCurrentMode);
    using DisplayComponent::Show;
};

class GameLevelProgressMode : public Component {
public:
    enum class E_StepType : int32_t { THREE = 0, FOUR = 1, FIVE = 2 };
    Ref<GameLevelProgressModeStep> steps3, steps4, steps5;
    // Shows the row of that size and hides the other two.
    void SetStep(E_StepType eType, int32_t nMode, int32_t nProgress, int32_t nCurrentMode);
    // The row a phase uses: in the first dish 3, 4 and 3 levels, later 5 each.
    static E_StepType StepTypeOf(int32_t nMode, int32_t nDishIndex);
};

class GameLevelProgress : public Component {
public:
    static constexpr int32_t MODE_COUNT = 3;
    struct Levels {
        int32_t progress = 0;
        int32_t total = 0;
    };

    Ref<GameLevelProgressMode> gameLevelProgressMode;
    Ref<ui::Text> textProgress;
    std::array<Ref<GameObject>, MODE_COUNT> arrGoTabOn;
    std::array<Ref<ui::Button>, MODE_COUNT> arrButtonTabOff;
    std::array<Ref<GameObject>, MODE_COUNT> arrGoTabCheck;
    std::array<Ref<GameObject>, MODE_COUNT> arrGoTabOffCheck;

    // Binds the tabs' off-buttons (the template calls it once).
    void BindTabs();
    void SetMode(int32_t nMode);
    std::optional<Levels> TryGetLevels(int32_t nMode) const;
    // Phase nMode's progress for the player with nClearedLevel levels cleared: the levels of it already
    // cleared when it is the current level's phase, 0 for a later phase, all of them for an earlier one.
    static std::optional<Levels> TryGetLevels(int32_t nMode, int32_t nClearedLevel, const Table_mode& modes);
    int32_t eMode() const { return _eMode; }

private:
    int32_t _eMode = 0;
};

class GameLevelBase : public DisplayComponent {
public:
    Ref<ui::Text> textLevelCount;
    Ref<GameObject> goLevel;
    Ref<ui::Button> buttonStart;

    // Binds the start button (the template calls it once).
    virtual void Bind();
    virtual void SetData(int32_t nLevel, LevelGameMode eGameMode);
    virtual void OnClickStart();
    void SetOnStart(std::function<void()> onStart) { _onStart = std::move(onStart); }

protected:
    std::function<void()> _onStart;
};

class GameLevelStart : public GameLevelBase {
public:
    static constexpr int32_t MODE_COUNT = 3;
    std::array<Ref<GameObject>, MODE_COUNT> arrGoMode;
    Ref<GameLevelProgress> gameLevelProgress;
    ILevelAppEvents* appEvents = nullptr;  // quiet when unset

    void SetData(int32_t nLevel, LevelGameMode eGameMode) override;
    void OnClickStart() override;

private:
    LevelGameMode _eGameMode = LevelGameMode::NONE;
    int32_t _nMode = -1;  // the level's cooking phase
};

class GameLevelFail : public GameLevelBase {
public:
    // Config row of the skip's price; a stored fail count above this offers the skip.
    static constexpr int32_t CONFIG_SKIP_COIN = 31;
    static constexpr int32_t SKIP_AFTER_FAILS = 4;
    static constexpr int32_t STRING_NETWORK_ERROR = 130000;

    Ref<GameObject> goRestart;
    Ref<GameObject> goRestartAndSkip;
    Ref<ui::Button> buttonRestart;
    Ref<ui::Button> buttonLevelSkip;
    ILevelAppEvents* appEvents = nullptr;  // quiet when unset

    void Bind() override;
    using GameLevelBase::SetData;
    void SetData(int32_t nLevel, LevelGameMode eGameMode, std::function<void()> onSkip);
    bool IsAvailableSkip() const;
    void OnClickLevelSkip();

private:
    void OnSkipFailed();
    std::function<void()> _onSkip;
    LevelGameMode _eGameMode = LevelGameMode::NONE;
};

class PopupGameLevel : public AnimatorPopup {
public:
    enum class E_Type : int32_t { START = 0, FAIL = 1 };
    // The paw's hint waits this long after the popup opens (or after an unlock).
    static constexpr float CAT_PUSH_DELAY = 5.0f;
    static constexpr float CAT_SCALE = 1.2f;

    Ref<ui::Button> buttonX;
    Ref<GameLevelStart> gameLevelStart;
    Ref<GameLevelFail> gameLevelFail;
    Ref<GameObject> goCatLeg;
    IReadyItem* readyItem = nullptr;  // quiet when unset

    void PellmoorAwake() override;
    void Show() override;
    void OnShow() override;
    void OnHide() override;
    void AndroidBackButton() override { OnClickX(); }

    void SetData(E_Type eType, int32_t nLevel, LevelGameMode eGameMode);
    void OnClickStart() { StartGame(); }
    void OnClickRetry() { StartGame(); }
    void OnClickX();
    void OnSkilLevelWithCoin();

    E_Type eType() const { return _eType; }
    int32_t nSelectLevel() const { return _nSelectLevel; }
    LevelGameMode eGameMode() const { return _eGameMode; }
    bool bClickX() const { return _bClickX; }
    int32_t eTypeUnlock() const { return _eTypeUnlock; }

private:
    IReadyItem& bar();
    void StartGame();
    void StartCatPush();
    Routine CatPushRoutine();

    E_Type _eType = E_Type::START;
    int32_t _nSelectLevel = 0;
    LevelGameMode _eGameMode = LevelGameMode::NONE;
    bool _bClickX = true;
    int32_t _eTypeUnlock = -1;
    bool _bSkipLevel = false;
    RoutineHandle _catPush;
};

}  // namespace mw
