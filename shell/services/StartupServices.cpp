#include "shell/services/StartupServices.h"

#include <set>

#include "platform/engine/StaticState.h"

namespace mw::services {

namespace {

StartupServices& Slot() {
    static StartupServices* slot = [] {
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

void StartupServices::ForEach(const std::function<void(Service&)>& fn) const {
    std::set<const Service*> seen;
    auto visit = [&](const auto& slot) {
        if (!slot) return;
        Service& s = *slot;
        if (seen.insert(&s).second) fn(s);
    };
    visit(recordStores);
    visit(preferences);
    visit(timers);
    visit(sound);
    visit(localization);
    visit(messageBoxes);
    visit(popups);
    visit(signInPanel);
    visit(buildConfig);
    visit(tables);
    visit(contentBundles);
    visit(player);
    visit(lives);
    visit(awayCoins);
    visit(levelScene);
    visit(tutorials);
    visit(lobby);
    visit(notices);
    visit(analytics);
    visit(attribution);
    visit(appEvents);
    visit(socialLogin);
    visit(gameServer);
    visit(adverts);
    visit(localPush);
    visit(purchases);
    visit(plainSingletons);
}

std::string StartupServices::MissingSlot() const {
    const std::pair<const char*, bool> slots[] = {
        {"recordStores", recordStores != nullptr},     {"preferences", preferences != nullptr},
        {"timers", timers != nullptr},                 {"sound", sound != nullptr},
        {"localization", localization != nullptr},     {"messageBoxes", messageBoxes != nullptr},
        {"popups", popups != nullptr},                 {"signInPanel", signInPanel != nullptr},
        {"buildConfig", buildConfig != nullptr},       {"tables", tables != nullptr},
        {"contentBundles", contentBundles != nullptr}, {"player", player != nullptr},
        {"newPlayer", static_cast<bool>(newPlayer)},   {"lives", lives != nullptr},
        {"awayCoins", awayCoins != nullptr},           {"levelScene", levelScene != nullptr},
        {"tutorials", tutorials != nullptr},           {"lobby", lobby != nullptr},
        {"notices", notices != nullptr},               {"analytics", analytics != nullptr},
        {"attribution", attribution != nullptr},       {"appEvents", appEvents != nullptr},
        {"socialLogin", socialLogin != nullptr},       {"gameServer", gameServer != nullptr},
        {"adverts", adverts != nullptr},               {"localPush", localPush != nullptr},
        {"purchases", purchases != nullptr},           {"plainSingletons", plainSingletons != nullptr},
    };
    for (const auto& [name, filled] : slots)
        if (!filled) return name;
    return "";
}

}  // namespace mw::services
