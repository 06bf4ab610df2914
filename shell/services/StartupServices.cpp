#include "shell/services/StartupServices.h"

#include <set>

#include "platform/engine/StaticState.h"
#include "shell/services/StandIns.h"

namespace mw::services {

namespace {

StartupServices*& Slot() {
    static StartupServices* slot = [] {
        RegisterStaticReset([] { *Slot() = MakeStandIns(); });
        return new StartupServices(MakeStandIns());  // lives for the process
    }();
    return slot;
}

}  // namespace

StartupServices& StartupServices::Get() { return *Slot(); }

void StartupServices::Set(StartupServices services) { *Slot() = std::move(services); }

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

bool StartupServices::complete() const {
    return recordStores && preferences && timers && sound && localization && messageBoxes && popups && signInPanel &&
           buildConfig && tables && contentBundles && player && lives && awayCoins && levelScene && tutorials &&
           lobby && notices && analytics && attribution && appEvents && socialLogin && gameServer && adverts &&
           localPush && purchases && plainSingletons;
}

}  // namespace mw::services
