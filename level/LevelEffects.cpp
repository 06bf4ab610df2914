/*
 * Supplies one shared effects object that runs onArrive before ShowCollectSprite returns, ignoring
 * fDelay, so a caller's state must be ready before the call.
 */
#include "level/LevelEffects.h"

namespace mw {

namespace {
class QuietLevelEffects final : public ILevelEffects {
public:
    void ShowCollectSprite(const Vector3&, const Vector3&, E_MapData, E_MapData, float,
                           std::function<void()> onArrive) override {
        if (onArrive) onArrive();
    }
    void ShowWarning(bool) override {}
    bool IsShowWarning() const override { return false; }
};
}  // namespace

ILevelEffects& ILevelEffects::Quiet() {
    static QuietLevelEffects quiet;
    return quiet;
}

}  // namespace mw
