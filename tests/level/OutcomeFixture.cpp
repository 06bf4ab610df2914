/*
 * Sets up a level whose surroundings are all under the test's control and gives tests the means to
 * start it and press the level popup's buttons. SetUp fills the config rows, loads the tables,
 * registers the popup templates and hangs the recorders on the game. From then on the game's calls
 * end up in the recorders, which keep the callbacks so that a test can answer a popup when it
 * chooses. TearDown takes back what was registered outside the fixture.
 */
#include "OutcomeFixture.h"

#include "data/player/AppEventUtil.h"
#include "data/table/TableManager.h"
#include "level/popup/LevelPopupTemplates.h"
#include "platform/engine/Templates.h"
#include "platform/ui/Button.h"
#include "ui/popup/PopupManager.h"

namespace mw::test {

void RecordingOutcomePopups::ShowClearFinale(int32_t, std::function<void()> onComplete) {
    calls.push_back("finale");
    finale = std::move(onComplete);
    // The callback is moved out before it runs, so finale is already empty if the callback leads
    // to another finale. With autoFinale off, the test runs it itself.
    if (autoFinale && finale) std::exchange(finale, nullptr)();
}

void RecordingOutcomePopups::ShowLevelClear(int32_t nEarnedTotalCredit) {
    calls.push_back("clear");
    clearCredit = nEarnedTotalCredit;
}

void RecordingOutcomePopups::ShowFailContinue(std::function<void(int32_t)> c, std::function<void()> e) {
    calls.push_back("continue");
    onContinue = std::move(c);
    onEnd = std::move(e);
}

int RecordingOutcomePopups::Count(const std::string& call) const {
    int n = 0;
    for (const auto& c : calls) n += c == call;
    return n;
}

// The drop list names only 4004 while the goal is 4002, so a goalA of 20 stays out of reach of the
// four A.
MapBuilder Groups4x2(int32_t moves, int32_t seconds, int32_t goalA) {
    MapBuilder map(4, 2);
    map.Foods({"AABB", "AABB"}).Drops({{4004, 10}}).Missions({{4002, goalA}}).Limit(moves, seconds);
    return map;
}

void OutcomeTest::SetUp() {
    LevelTest::SetUp();
    services::StartupServices& s = services::StartupServices::Get();
    server = dynamic_cast<FakeGameServer*>(s.gameServer.get());
    tables = dynamic_cast<FakeTables*>(s.tables.get());
    ASSERT_NE(server, nullptr);
    ASSERT_NE(tables, nullptr);
    tables->config[9] = kClearCredit;
    tables->config[17] = kBonusCredit;
    tables->config[4] = kContinueTime;
    tables->config[31] = kSkipPrice;
    ASSERT_TRUE(TableManager::Instance()->LoadAllData(nullptr).ok);
    RegisterLevelPopupTemplates();
    // The player is a member of this fixture, so the one installed before is kept and put back in
    // TearDown, before the member goes away.
    previousPlayer_ = ILevelPlayer::Install(&levelPlayer);
    game->outcomePopups = &outcome;
    game->appEvents = &events;
    game->readyItemEffects = &readyEffects;
    AppEventUtil::ResetLevelFailCount();
}

void OutcomeTest::TearDown() {
    ILevelPlayer::Install(previousPlayer_);
    Templates::Unregister("PopupGameLevel");
    Templates::Unregister("PopupLevelStart");
    LevelTest::TearDown();
}

bool OutcomeTest::Start(std::unique_ptr<MapLevelData> map, Game::E_GameMode mode, int32_t nLevel) {
    lobby->Hide();
    game->SetGameMode(mode);
    if (!game->SetData(std::move(map), nLevel)) return false;
    return WaitForInput();
}

PopupGameLevel* OutcomeTest::LevelPopup() {
    PopupManager* registry = PopupManager::TryGet();
    return registry ? registry->Find<PopupGameLevel>(E_Resource::PopupGameLevel) : nullptr;
}

bool OutcomeTest::LevelPopupOpen() {
    PopupManager* registry = PopupManager::TryGet();
    return registry && registry->IsShow(E_Resource::PopupGameLevel);
}

// Raises the click event directly, without a touch, so it does not prove that the button is
// visible or reachable. A failed ASSERT leaves only this helper; the calling test runs on.
void OutcomeTest::Press(const std::string& path) {
    PopupGameLevel* popup = LevelPopup();
    ASSERT_NE(popup, nullptr);
    Transform* t = popup->transform()->Find(path);
    ASSERT_NE(t, nullptr) << path;
    ui::Button* b = t->gameObject()->GetComponent<ui::Button>();
    ASSERT_NE(b, nullptr) << path;
    b->onClick().Raise();
}

}  // namespace mw::test
