// The service set: installed by scope, its empty slots named, and the tests' tracing wrapper.
#include <gtest/gtest.h>

#include "shell/services/Placeholders.h"
#include "shell/services/StartupServices.h"
#include "support/EngineHarness.h"
#include "support/services/FakeServices.h"
#include "support/services/TracedServices.h"

namespace mw::test {
namespace {

using services::StartupServices;

TEST(ServiceSetTest, AnInstallLastsAsLongAsItsScopeAndThePreviousSetComesBack) {
    EngineHarness harness;
    // With nothing installed every slot is empty, and the name returned is that of the first slot
    // looked at.
    ASSERT_EQ(StartupServices::Get().MissingSlot(), "recordStores") << "nothing is installed to begin with";
    StartupServices first = MakeFakeServices();
    // Copied before the move below empties `first`; it identifies the set later and makes the use
    // count at the end meaningful.
    auto firstLobby = first.lobby;
    {
        Scoped<StartupServices> outer = StartupServices::Install(std::move(first));
        EXPECT_EQ(StartupServices::Get().lobby, firstLobby);
        EXPECT_TRUE(StartupServices::Get().complete());
        {
            StartupServices second = MakeFakeServices();
            auto secondLobby = second.lobby;
            // Installs nest like a stack: the inner scope closes first and must bring back the
            // outer set, not an empty one.
            Scoped<StartupServices> inner = StartupServices::Install(std::move(second));
            EXPECT_EQ(StartupServices::Get().lobby, secondLobby);
        }
        EXPECT_EQ(StartupServices::Get().lobby, firstLobby);
    }
    EXPECT_EQ(StartupServices::Get().lobby, nullptr);
    // `first` was moved from and the outer scope has ended, so the one remaining owner is
    // `firstLobby`. A higher count would mean that the slot or a scope kept the old services
    // alive.
    EXPECT_EQ(firstLobby.use_count(), 1) << "the slot holds nothing of the set once its scope is gone";
}

TEST(ServiceSetTest, TheFirstEmptySlotIsNamed) {
    struct Case {
        const char* slot;
        // A plain function pointer, so the lambdas in the table can't capture and work on the set
        // they are handed.
        void (*empty)(StartupServices&);
    };
    const Case cases[] = {
        {"", [](StartupServices&) {}},
        {"recordStores", [](StartupServices& s) { s.recordStores = nullptr; }},
        {"popups", [](StartupServices& s) { s.popups = nullptr; }},
        {"newPlayer", [](StartupServices& s) { s.newPlayer = nullptr; }},
        {"plainSingletons", [](StartupServices& s) { s.plainSingletons = nullptr; }},
        {"levelScene",
         [](StartupServices& s) {
             // Two slots are emptied on purpose. Only `levelScene` may be reported, which fixes
             // that it is checked before `lobby`.
             s.levelScene = nullptr;
             s.lobby = nullptr;
         }},
    };
    for (const Case& c : cases) {
        StartupServices s = MakeFakeServices();
        c.empty(s);
        EXPECT_EQ(s.MissingSlot(), c.slot);
        // Ties the two queries together: a set is complete exactly when no slot name comes back,
        // as in the first case, which empties nothing.
        EXPECT_EQ(s.complete(), std::string(c.slot).empty()) << c.slot;
    }
}

TEST(ServiceSetTest, TheTracingWrapperRecordsInCallOrderAndLeavesEmptySlotsEmpty) {
    EngineHarness harness;
    auto trace = std::make_shared<CallTrace>();
    StartupServices inner = MakeFakeServices();
    // A wrapper around a null service would fill the slot and hide the gap, so null has to stay
    // null in the traced set.
    inner.adverts = nullptr;
    StartupServices traced = Traced(inner, trace);
    EXPECT_EQ(traced.adverts, nullptr);
    EXPECT_NE(traced.lobby, inner.lobby);
    // The box and the popups stay one service, placed in the scene once.
    int visits = 0;
    // If one service held by two slots got two separate wrappers, the traced set would be visited
    // more often than the inner one.
    traced.ForEach([&](services::Service&) { ++visits; });
    int innerVisits = 0;
    inner.ForEach([&](services::Service&) { ++innerVisits; });
    EXPECT_EQ(visits, innerVisits);

    Scoped<StartupServices> installed = StartupServices::Install(traced);
    // A call made from within another's callback follows its caller's entry.
    StartupServices::Get().lobby->ShowPrologue([] { StartupServices::Get().notices->ShowBySequence(nullptr); });
    // `Lobby.Show` gets into the trace only because the level scene looks the lobby up in the
    // installed set. A direct call on the inner lobby would go unrecorded.
    StartupServices::Get().levelScene->LeaveGame(false, true, false);  // shows the lobby through the slot
    StartupServices::Get().player->set_force_update(2);
    EXPECT_EQ(trace->calls(), (std::vector<std::string>{"Lobby.ShowPrologue", "Notices.ShowBySequence",
                                                        "LevelScene.LeaveGame(false,true,false)", "Lobby.Show",
                                                        "Player.set_force_update(2)"}));
    EXPECT_EQ(inner.player->force_update(), 2) << "the call reaches the wrapped service";
    // The restart's factory is wrapped too.
    trace->Clear();
    // The factory makes a new player on request, so wrapping the existing player alone would leave
    // the one made for a restart untraced.
    StartupServices::Get().newPlayer()->Initialize();
    EXPECT_EQ(trace->calls(), std::vector<std::string>{"Player.Initialize"});
}

}  // namespace
}  // namespace mw::test
