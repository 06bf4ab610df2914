#pragma once
// What the level start, the outcome and the level popup need of parts that are not built yet: the
// level's analytics events, the ready boosters' effects, the in-level item bar, the tutorial overlay,
// the popup's ready-booster bar and the chef. Each is a narrow interface named after what those parts
// are asked; the quiet one does nothing and answers "not shown" / "not applied", so the road goes on
// where the part would show. The chef stand-in keeps its state, since the failure reads it.
#include <cstdint>
#include <functional>
#include <string>

#include "board/BoardServices.h"

namespace mw {

class GamePlayState;

// The level's analytics events (the hub is not joined to the level yet).
class ILevelAppEvents {
public:
    virtual ~ILevelAppEvents() = default;
    virtual void ClearRate(bool bSuccess) = 0;
    virtual void LevelCompleted(const GamePlayState& record) = 0;
    virtual void LevelFailed(const GamePlayState& record) = 0;
    // "GameMode" with "game_mode" = the cooking mode's member name.
    virtual void GameMode(const std::string& strMode) = 0;
    // "ingame" with "level" = "skip".
    virtual void LevelSkip() = 0;
    static ILevelAppEvents& Quiet();
};

// The effects layer's ready-booster effect (GameEffectManager.ShowReadyItem): true when it started.
class IReadyItemEffects {
public:
    virtual ~IReadyItemEffects() = default;
    virtual bool ShowReadyItem(int32_t eType) = 0;
    // Starts none: a booster is neither spent nor counted without its effect.
    static IReadyItemEffects& Quiet();
};

// The in-level item bar (IngameItem) as the level start presents an unlocked item.
class IIngameItemBar {
public:
    virtual ~IIngameItemBar() = default;
    virtual void ForceLockDisplay(int32_t eType) = 0;
    virtual void Refresh() = 0;
    virtual void PlayTakeAni(int32_t eType) = 0;
    // The bar's shuffle button (shuffleItem) plays its take animation.
    virtual void PlayShuffleTakeAni() = 0;
    static IIngameItemBar& Quiet();
};

// The tutorial overlay (TutorialManager) as the level start asks it.
class ITutorialManager {
public:
    static constexpr int32_t TUTORIAL_INGAME = 4;
    virtual ~ITutorialManager() = default;
    // The level of the last in-level tutorial.
    virtual int32_t lastTutorialLevel() const = 0;
    // True when a tutorial of that kind shows now; onClose runs when it closes.
    virtual bool CheckTutorial(int32_t eType, std::function<void()> onClose) = 0;
    static ITutorialManager& Quiet();
};

// The level popup's ready-booster bar (ReadyItem).
class IReadyItem {
public:
    virtual ~IReadyItem() = default;
    virtual void Refresh() = 0;
    virtual void ForceLockDisplay(int32_t eType) = 0;
    // Stores the chosen boosters for the board (TransmissionReadyInfo).
    virtual void SaveItemUseState() = 0;
    virtual void PlayTakeAni(int32_t eType) = 0;
    static IReadyItem& Quiet();
};

// The in-level chef: no animations yet, only the state the failure reads.
class Character : public IBoardChef {
public:
    enum class E_State : int32_t { NONE = 0, PLAY = 1, COMPLETE = 2, FAIL = 3 };
    void SetMode(int32_t eMode) override { _eMode = eMode; }
    void PlayStartAni() override { _eState = E_State::PLAY; }
    void PlayCollectAni() override {}
    void ContinueGame() override { _eState = E_State::PLAY; }
    void PlayCompleteAni() { _eState = E_State::COMPLETE; }
    void PlayFailAni() { _eState = E_State::FAIL; }
    E_State eState() const { return _eState; }
    int32_t eMode() const { return _eMode; }

private:
    E_State _eState = E_State::NONE;
    int32_t _eMode = -1;
};

}  // namespace mw
