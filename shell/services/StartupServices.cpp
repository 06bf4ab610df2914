/*
 * Holds the process-wide set of start-up services and walks its slots. Get gives access to the
 * live set, and Install puts another one in place through a Scoped. ForEach and MissingSlot both
 * run over VisitSlots, so a new service slot has to be added there to be seen by either.
 */
#include "shell/services/StartupServices.h"

#include <set>

#include "platform/engine/StaticState.h"

namespace mw::services {

namespace {

StartupServices& Slot() {
    static StartupServices* slot = [] {
        // The reset empties the set in place instead of replacing the pointer, so references taken
        // from Get() stay valid but find empty slots afterwards. It calls Slot() itself, so it
        // must not run until this initialiser has finished.
        RegisterStaticReset([] { Slot() = StartupServices{}; });
        return new StartupServices();  // lives for the process
    }();
    return *slot;
}

}  // namespace

StartupServices& StartupServices::Get() { return Slot(); }

Scoped<StartupServices> StartupServices::Install(StartupServices services) {
    return Scoped<StartupServices>(Slot(), std::move(services));
}

// Every service slot with its name, in slot order; the one list the walks below share.
template <class F>
void StartupServices::VisitSlots(F&& visit) const {
    // An empty slot is passed as null, so each visitor has to check its pointer.
    visit("recordStores", recordStores.get());
    visit("preferences", preferences.get());
    visit("timers", timers.get());
    visit("sound", sound.get());
    visit("localization", localization.get());
    visit("messageBoxes", messageBoxes.get());
    visit("popups", popups.get());
    visit("signInPanel", signInPanel.get());
    visit("buildConfig", buildConfig.get());
    visit("tables", tables.get());
    visit("contentBundles", contentBundles.get());
    visit("player", player.get());
    visit("lives", lives.get());
    visit("awayCoins", awayCoins.get());
    visit("levelScene", levelScene.get());
    visit("tutorials", tutorials.get());
    visit("lobby", lobby.get());
    visit("notices", notices.get());
    visit("analytics", analytics.get());
    visit("attribution", attribution.get());
    visit("appEvents", appEvents.get());
    visit("socialLogin", socialLogin.get());
    visit("gameServer", gameServer.get());
    visit("adverts", adverts.get());
    visit("localPush", localPush.get());
    visit("purchases", purchases.get());
    visit("plainSingletons", plainSingletons.get());
}

void StartupServices::ForEach(const std::function<void(Service&)>& fn) const {
    std::set<const Service*> seen;
    VisitSlots([&](const char*, Service* s) {
        if (s && seen.insert(s).second) fn(*s);
    });
}

std::string StartupServices::MissingSlot() const {
    std::string missing;
    VisitSlots([&](const char* name, const Service* s) {
        // The walk cannot stop early, so the test for an empty name keeps the first gap: with
        // tables and lobby both null the result is "tables".
        if (!s && missing.empty()) missing = name;
    });
    // Not among the visited slots, so it is checked separately and named only when those are all
    // filled. An empty result means that nothing is missing.
    if (missing.empty() && !newPlayer) missing = "newPlayer";
    return missing;
}

}  // namespace mw::services
