/*
 * Supplies the do-nothing implementations behind each interface's Quiet(), so callers can hold a
 * reference and call it without a null check. Each is a function-local static, created on the
 * first call and shared by later callers; having no fields, it carries nothing from one level to
 * the next.
 */
#include "level/LevelStandIns.h"

namespace mw {

namespace {
class QuietAppEvents final : public ILevelAppEvents {
public:
    void ClearRate(bool) override {}
    void LevelCompleted(const GamePlayState&) override {}
    void LevelFailed(const GamePlayState&) override {}
    void GameMode(const std::string&) override {}
    void LevelSkip() override {}
};
class QuietReadyEffects final : public IReadyItemEffects {
public:
    bool ShowReadyItem(int32_t) override { return false; }
};
class QuietItemBar final : public IIngameItemBar {
public:
    void ForceLockDisplay(int32_t) override {}
    void Refresh() override {}
    void PlayTakeAni(int32_t) override {}
    void PlayShuffleTakeAni() override {}
};
class QuietTutorials final : public ITutorialManager {
public:
    // Zero places levels counted from 1 after the last tutorial.
    int32_t lastTutorialLevel() const override { return 0; }
    // The callback is dropped without being run, so on false the caller has to carry on by itself.
    bool CheckTutorial(int32_t, std::function<void()>) override { return false; }
};
class QuietReadyItem final : public IReadyItem {
public:
    void Refresh() override {}
    void ForceLockDisplay(int32_t) override {}
    void SaveItemUseState() override {}
    void PlayTakeAni(int32_t) override {}
};
}  // namespace

ILevelAppEvents& ILevelAppEvents::Quiet() {
    static QuietAppEvents quiet;
    return quiet;
}
IReadyItemEffects& IReadyItemEffects::Quiet() {
    static QuietReadyEffects quiet;
    return quiet;
}
IIngameItemBar& IIngameItemBar::Quiet() {
    static QuietItemBar quiet;
    return quiet;
}
ITutorialManager& ITutorialManager::Quiet() {
    static QuietTutorials quiet;
    return quiet;
}
IReadyItem& IReadyItem::Quiet() {
    static QuietReadyItem quiet;
    return quiet;
}

}  // namespace mw
