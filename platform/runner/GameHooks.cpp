/*
 * Keeps the game's hooks in one shared slot, whose functions are empty until a game installs its
 * own.
 */
#include "platform/runner/GameHooks.h"

namespace mw::runner {

namespace {
GameHooks& Slot() {
    static GameHooks hooks;
    return hooks;
}
}  // namespace

Scoped<GameHooks> InstallGameHooks(GameHooks hooks) { return Scoped<GameHooks>(Slot(), std::move(hooks)); }

const GameHooks& GetGameHooks() { return Slot(); }

}  // namespace mw::runner
