/*
 * Builds a level scene with its result popups over fake services and gives the tests the means to
 * start a level, pass time, tap buttons and find popups. SetUp works from the bottom up: services
 * and tables, then the preference store and the player on it, then the templates, and last the
 * scene. Tests then call StartLevel, open a popup and step with Wait, looking popups up through
 * the PopupManager. TearDown detaches the store before destroying it.
 */
#include "ResultFixture.h"

#include <unistd.h>

#include <filesystem>

#include "data/asset/PackageFolderAssetSource.h"
#include "data/player/UserInfo.h"
#include "data/table/TableManager.h"
#include "data/topbar/TopGoodsUI.h"
#include "level/LevelScene.h"
#include "level/result/LevelResultPopups.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "shell/prefs/PrefsManager.h"
#include "shell/util/UiParts.h"
#include "support/TestPaths.h"
#include "ui/option/PopupOption.h"
#include "ui/popup/PopupManager.h"
#include "ui/template/FrameworkTemplates.h"

namespace mw::test {

template <class T>
T* ResultTest::Popup(E_Resource value) {
    // TryGet is used so that a lookup does not depend on a registry existing; without one the
    // answer is null, as for a popup that was not found.
    PopupManager* registry = PopupManager::TryGet();
    return registry ? registry->Find<T>(value) : nullptr;
}

void ResultTest::SetUp() {
    presentation = &runner::InstallPresentation(harness.engine());
    services::StartupServices s = MakeFakeServices();
    // These plain pointers are taken while s still holds the services, because s is moved into
    // Install further down. They own nothing and last only as long as the installed services.
    tables = dynamic_cast<FakeTables*>(s.tables.get());
    server = dynamic_cast<FakeGameServer*>(s.gameServer.get());
    lobby = dynamic_cast<placeholders::Lobby*>(s.lobby.get());
    auto held = std::make_shared<HeldAdverts>();
    adverts = held.get();
    s.adverts = held;
    s.levelScene = std::make_shared<LevelSceneService>();
    // The shipped values of the rows the popups read, but for the advert continue's moves, which
    // differ from the coin continue's here so the two cannot be told apart by accident.
    tables->loaded = true;
    tables->config = {{3, 5}, {4, 15}, {9, 10}, {17, 1}, {20, 10}, {21, 3}, {32, 7}};
    tables->strings = {{6, "s"}, {223, "Next Level"}, {190012, "Complete!"}, {190015, "Next Step"}};
    assets = InstallDataAssetSource(
        PackageFolderAssetSource::ForContentFolder(std::filesystem::path(TestSourceDir()) / "content"));
    // A fatal failure in SetUp makes the test framework skip the test body, so no test runs on
    // half-loaded tables.
    ASSERT_TRUE(TableManager::Instance()->LoadAllData(nullptr).ok);
    // The process id keeps test processes running side by side from sharing a store. The remove
    // below clears a file left by an earlier process with the same id.
    prefsPath = (std::filesystem::temp_directory_path() / ("mw-result-prefs-" + std::to_string(::getpid()) + ".bin")).string();
    std::filesystem::remove(prefsPath);
    prefs = std::make_unique<io::Preferences>(prefsPath);
    // The store and the UID are in place before the player is created and initialized, so the
    // player starts on this empty store.
    prefsScope = PrefsManager::InstallStore(prefs.get());
    PrefsManager::SetUID("device-1");
    UserInfo::NewInstance();
    UserInfo::Instance()->Initialize();
    // The wallet the top bar shows is the player's, as in the game.
    s.player = UserInfo::Instance();
    installed = services::StartupServices::Install(std::move(s));

    TopGoodsUI::Services bar;
    bar.showShop = [this](TopGoodsUI::E_Type tab) { shopsOpened.push_back(tab); };
    barServices = TopGoodsUI::Services::Install(std::move(bar));

    RegisterFrameworkTemplates();
    RegisterLevelResultTemplates();

    GameObject* root = GameObject::Create("Container");
    GameObject* canvas = GameObject::Create("Canvas", root);
    canvas->SetLayer(render::LayerMask::kUI);
    canvas->AddComponent<ui::Canvas>();
    GameObject* scenes = uiparts::FullRect(canvas, "Scenes");
    GameObject* popupLayer = uiparts::FullRect(canvas, "Popups");
    services::SceneParts parts{root, canvas, scenes, popupLayer};
    game = BuildLevelScene(parts);
    board = game->board;
    lobby->PlaceInScene(parts);
    game->Hide();
    topBar = BuildTopGoodsUI(PopupManager::Instance()->gameObject());
    harness.Step(1);
}

void ResultTest::TearDown() {
    // PrefsManager holds a plain pointer to the store, so it is detached before prefs is
    // destroyed. The file goes last, and the error code keeps a missing file from throwing.
    prefsScope.Restore();
    PrefsManager::Reset();
    prefs.reset();
    std::error_code ec;
    std::filesystem::remove(prefsPath, ec);
}

void ResultTest::StartLevel(Game::E_GameMode mode, bool timed) {
    MapBuilder map(4, 2);
    // Exactly one limit is non-zero: 12 moves, or 30 seconds when timed. The goal of 20 is more
    // than the eight foods the map begins with.
    map.Foods({"AABB", "AABB"}).Drops({{4004, 10}}).Missions({{4002, 20}}).Limit(timed ? 0 : 12, timed ? 30 : 0);
    lobby->Hide();  // as the lobby's level button leaves it
    game->SetGameMode(mode);
    ASSERT_TRUE(game->SetData(map.Build(), 1));
    Wait(1.05);
    // After the fixed wait, up to 600 further frames are allowed until the board takes taps. A
    // failed assertion leaves only this helper, not the calling test.
    ASSERT_TRUE(harness.StepUntil([this] { return board->touchEnabled(); }, 600));
}

void ResultTest::Wait(double seconds) {
    // Adding 0.5 rounds to the nearest frame. With a step of 1/60 s, 0.5 s could come out as
    // 29.999 and be cut to 29 frames; this gives 30.
    harness.Step(static_cast<int>(seconds / harness.defaultDelta() + 0.5));
}

bool ResultTest::IsOpen(E_Resource value) {
    PopupManager* registry = PopupManager::TryGet();
    AbstractPopup* p = registry ? registry->Find(value) : nullptr;
    // A popup may stay registered after it was hidden, so being found is not enough to count as
    // open.
    return p && !p->IsHide();
}

void ResultTest::Click(const Ref<ui::Button>& button) {
    ASSERT_TRUE(button);
    harness.TapOn(button->gameObject());
}

UserInfo& ResultTest::user() { return *UserInfo::Instance(); }

// Popup is defined in this source file, so each popup type the tests ask for needs an
// instantiation here. A new type without one fails at link time.
template PopupClearFinale* ResultTest::Popup<PopupClearFinale>(E_Resource);
template PopupLevelClear* ResultTest::Popup<PopupLevelClear>(E_Resource);
template PopupFailContinue* ResultTest::Popup<PopupFailContinue>(E_Resource);
template PopupLeaveGame* ResultTest::Popup<PopupLeaveGame>(E_Resource);
template PopupOption* ResultTest::Popup<PopupOption>(E_Resource);

}  // namespace mw::test
