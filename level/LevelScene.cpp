/*
 * Creates the level's object tree in code, then gives callers outside the level a way to reach it.
 * BuildLevelScene makes the root with its Game first, then the board, the HUD panels and the
 * effects, and hands these to the board as one set of services once they exist. The loading cover
 * and the mini-game panel follow, beside that root. LevelSceneService stores no pointer to the
 * result: where it needs the Game it asks Game::TryGet at the time of the call, and without one it
 * does nothing or answers false.
 */
#include "level/LevelScene.h"

#include <string>

#include "board/Board.h"
#include "level/ClearCondition.h"
#include "level/Game.h"
#include "level/GameLoading.h"
#include "level/GameUI.h"
#include "level/goal/ClearConditionCollect.h"
#include "level/goal/ClearConditionCollectItem.h"
#include "level/LevelTitle.h"
#include "level/MiniGameStandIn.h"
#include "level/MissionCount.h"
#include "level/popup/PopupGameLevel.h"
#include "level/result/LevelResultPopups.h"
#include "level/effect/EffectTemplates.h"
#include "level/effect/GameEffectManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "shell/util/UiParts.h"
#include "ui/popup/PopupManager.h"

namespace mw {

namespace {

template <class T>
T* Part(GameObject* parent, const std::string& name, Vector2 size, Vector2 at) {
    return uiparts::Rect(parent, name, size, at)->AddComponent<T>();
}


// The goal panel: two panels of four items each, scaled down to the HUD's band above the board.
constexpr float kGoalPanelScale = 0.65f;

// The index only goes into the object's name: each item is created at {0, 0}, inactive and with
// its check mark hidden, so a visible goal needs its place and count set later.
ClearConditionCollectItem* GoalItem(GameObject* parent, int32_t j) {
    GameObject* go = uiparts::Rect(parent, "Item" + std::to_string(j), {260, 84}, {0, 0});
    ClearConditionCollectItem* item = go->AddComponent<ClearConditionCollectItem>();
    item->textCount = uiparts::Label(go, "Count", "", 56, {130, 84}, {85, 0});
    ui::Image* check = uiparts::Panel(go, "Check", {56, 56}, {85, 0}, {0.32f, 0.72f, 0.3f, 1});
    item->goCheck = check->gameObject();
    item->goCheck->SetActive(false);
    go->SetActive(false);
    return item;
}

// Both variants, the plain panel and the scrolling sequence, are built for each scene and left
// hidden. Their item arrays are filled up to MAX_GOALS here, and each variant gets a pointer back
// to the shared ClearCondition.
ClearCondition* BuildGoalPanel(GameObject* hud) {
    ClearCondition* goals = Part<ClearCondition>(hud, "ClearCondition", {220, 300}, {-200, 365});
    GameObject* collect = uiparts::Rect(goals->gameObject(), "Collect", {260, 360}, {0, 0});
    collect->transform()->SetLocalScale(kGoalPanelScale, kGoalPanelScale, 1);
    goals->collect = collect->AddComponent<ClearConditionCollect>();
    goals->collect->owner = goals;
    for (int32_t j = 0; j < ClearConditionCollect::MAX_GOALS; ++j)
        goals->collect->arrClearConditionCollectItem[static_cast<size_t>(j)] = GoalItem(collect, j);
    collect->SetActive(false);

    // The sequence's items scroll up out of a window that shows the current goal on top.
    GameObject* sequence = uiparts::Rect(goals->gameObject(), "Sequence", {260, 360}, {0, 90});
    sequence->transform()->SetLocalScale(kGoalPanelScale, kGoalPanelScale, 1);
    goals->sequenceCollect = sequence->AddComponent<ClearConditionSequenceCollect>();
    goals->sequenceCollect->owner = goals;
    constexpr float kWindowTop = 46, kWindowBottom = -306;
    // The centre of the window between its two edges: (46 - 306) / 2 = -130, with a height of 46 +
    // 306 = 352. Origin is then moved by +130 inside the window, which cancels the shift, so
    // positions under it count from the sequence panel's own centre. Changing an edge moves the
    // clipping without moving the items.
    const float windowY = (kWindowTop + kWindowBottom) / 2;
    ui::Image* window = uiparts::Panel(sequence, "Window", {280, kWindowTop - kWindowBottom}, {0, windowY},
                                       {1, 1, 1, 0});
    // The image only gives the mask its rectangle. It is transparent and not drawn itself, while
    // items that scroll past its edges are cut off.
    window->gameObject()->AddComponent<ui::Mask>()->SetShowMaskGraphic(false);
    GameObject* origin = uiparts::Rect(window->gameObject(), "Origin", {260, 360}, {0, -windowY});
    GameObject* conditions = uiparts::Rect(origin, "Conditions", {260, 360},
                                           {0, ClearConditionSequenceCollect::ORIGINAL_Y});
    goals->sequenceCollect->transConditions = conditions->transform();
    for (int32_t j = 0; j < ClearConditionCollect::MAX_GOALS; ++j)
        goals->sequenceCollect->arrClearConditionCollectItem[static_cast<size_t>(j)] = GoalItem(conditions, j);
    sequence->SetActive(false);
    return goals;
}

// The limit panel: the move counter or the clock, one shown per level.
MissionCount* BuildLimitPanel(GameObject* hud, Board* board) {
    MissionCount* limit = Part<MissionCount>(hud, "MissionCount", {220, 160}, {200, 360});
    // Both counters reach the board through this pointer. Without it the clock stands still and
    // running out of moves does not set FAIL, since both first check that the board is PLAYING.
    limit->board = board;

    GameObject* move = uiparts::Rect(limit->gameObject(), "Move", {220, 160}, {0, 0});
    limit->missionCountMove = move->AddComponent<MissionCountMove>();
    limit->missionCountMove->owner = limit;
    uiparts::Label(move, "Title", "Moves", 30, {220, 40}, {0, 50});
    limit->missionCountMove->textMove = uiparts::Label(move, "Count", "", 64, {220, 90}, {0, -15});
    // Hidden until MissionCount::SetData picks the counter for the level; it hides both before
    // showing one.
    move->SetActive(false);

    GameObject* timer = uiparts::Rect(limit->gameObject(), "Timer", {220, 160}, {0, 0});
    limit->missionCountTimer = timer->AddComponent<MissionCountTimer>();
    limit->missionCountTimer->owner = limit;
    uiparts::Label(timer, "Title", "Time", 30, {220, 40}, {0, 50});
    uiparts::Panel(timer, "GaugeBack", {200, 26}, {0, 12}, {0.25f, 0.2f, 0.16f, 1});
    // The gauge shrinks towards its left end.
    ui::Image* gauge = uiparts::Panel(timer, "Gauge", {196, 20}, {-98, 12}, {0.96f, 0.62f, 0.2f, 1});
    // With the pivot on the left edge, scaling X keeps that edge at -98. At a fraction of 0.5 the
    // 196 wide gauge covers -98 to 0, where a centred pivot would shrink it from both sides.
    gauge->rectTransform()->SetPivot({0, 0.5f});
    gauge->rectTransform()->SetAnchoredPosition({-98, 12});
    // The clock keeps the transform rather than the image, because it shows the remaining time by
    // scaling X from 0 to 1.
    limit->missionCountTimer->imageTimer = gauge->transform();
    limit->missionCountTimer->textSeconds = uiparts::Label(timer, "Seconds", "", 48, {220, 60}, {0, -40});
    timer->SetActive(false);
    return limit;
}

}  // namespace

Game* BuildLevelScene(const services::SceneParts& parts) {
    // Without separate scene roots the level is built directly under the UI canvas.
    GameObject* roots = parts.sceneRoots ? parts.sceneRoots : parts.uiCanvas;
    GameObject* root = uiparts::FullRect(roots, "Game");
    Game* game = root->AddComponent<Game>();
    game->outcomePopups = root->AddComponent<LevelResultPopups>();

    // The board stands in world space: its cells are laid out around the scene's centre.
    GameObject* boardObject = GameObject::Create("Board", root);
    Board* board = boardObject->AddComponent<Board>();
    game->board = board;

    GameObject* hud = uiparts::FullRect(root, "GameUI");
    GameUI* ui = hud->AddComponent<GameUI>();
    game->gameUI = ui;

    LevelTitle* title = Part<LevelTitle>(hud, "LevelTitle", {600, 120}, {0, 560});
    title->textLevel = uiparts::Label(title->gameObject(), "TextLevel", "", 40, {600, 50}, {0, 30});
    title->textTitle = uiparts::Label(title->gameObject(), "TextTitle", "", 32, {600, 50}, {0, -25});
    ui->levelTitle = title;

    ClearCondition* goals = BuildGoalPanel(hud);
    MissionCount* limit = BuildLimitPanel(hud, board);
    ui->clearCondition = goals;
    ui->missionCount = limit;

    // The handler looks the Game up when clicked instead of capturing it, so the button holds no
    // pointer to it.
    ui::Button* option = uiparts::Button(hud, "ButtonOption", "Options", {150, 70}, {270, 580}, [] {
        if (Game* g = Game::TryGet(); g && g->gameUI) g->gameUI->OnClickOption();
    });
    ui->buttonOption = option;

    // The effects layer stands outside the level root, at the world origin: the top goods bar's
    // flights also play over the lobby.
    GameEffectManager* effects = BuildGameEffectManager(parts.root ? parts.root : roots);
    // The targets are held as Ref because the effects object sits outside the level root and does
    // not share its lifetime. The three panels are also descendants of the root.
    effects->shakeTargets = {Ref<Transform>(root->transform()), Ref<Transform>(goals->transform()),
                             Ref<Transform>(title->transform()), Ref<Transform>(limit->transform())};
    goals->effects = effects;
    limit->effects = effects;

    // One object may fill several roles: the Game is both level and outcome, and the effects
    // manager takes three. The chef is a member of the Game, so that pointer is good only as long
    // as the Game is. Goals and level must be set before the clock runs, since its timeout uses
    // them without a null check.
    BoardServices services;
    services.goals = ui->clearCondition;
    services.limit = ui->missionCount;
    services.level = game;
    services.chef = &game->character;
    services.outcome = game;
    services.effects = effects;
    services.special = effects;
    services.obstacles = effects;
    board->SetServices(services);

    // The cover and the stand-in of the mini-game host stand beside the scene root, so that they show
    // while it is hidden.
    GameObject* cover = uiparts::FullRect(roots, "GameLoading");
    cover->AddComponent<ui::Image>()->SetColor({0.12f, 0.1f, 0.08f, 1});
    uiparts::Label(cover, "Label", "Loading...", 40, {600, 80});
    game->gameLoading = cover->AddComponent<GameLoading>();
    cover->SetActive(false);

    GameObject* mini = uiparts::FullRect(roots, "MiniGame");
    mini->AddComponent<ui::Image>()->SetColor({0.98f, 0.8f, 0.55f, 1});
    MiniGameStandIn* host = mini->AddComponent<MiniGameStandIn>();
    host->textMode = uiparts::Label(mini, "Label", "", 48, {600, 100}, {0, 200});
    // The button handler and the Game's callback both keep this Ref and test it on each call, so
    // neither relies on the host still being there.
    Ref<MiniGameStandIn> hostRef(host);
    uiparts::Button(mini, "Done", "Done", {300, 110}, {0, -200}, [hostRef] {
        if (MiniGameStandIn* h = hostRef.get()) h->OnClickDone();
    });
    mini->SetActive(false);
    // The way into a mini-game: SetMode writes the label, turns on the in-level background and
    // shows the host. The Done button is the way back, hiding the host and calling
    // Game::LeaveGame.
    game->showMiniGame = [hostRef](int32_t eMode) {
        if (MiniGameStandIn* h = hostRef.get()) h->SetMode(eMode);
    };
    return game;
}

void LevelSceneService::PlaceInScene(const services::SceneParts& parts) { BuildLevelScene(parts); }

void LevelSceneService::Show(int32_t nLevel, E_GameMode eMode) {
    // The cast carries the number across two separate enums, so their members must keep equal
    // values for the same mode.
    if (Game* game = Game::TryGet()) game->Show(nLevel, static_cast<Game::E_GameMode>(eMode));
}

void LevelSceneService::ShowLevelPopup(int32_t nLevel, E_GameMode eMode) {
    PopupManager* registry = PopupManager::Instance();
    // The template is checked before the popup is asked for. A missing registry, an empty template
    // entry and a null result from Show all lead to the direct start below.
    PopupGameLevel* popup = registry && !ResourceManager::Instance()->Get(E_Resource::PopupGameLevel).empty()
                                ? registry->Show<PopupGameLevel>(E_Resource::PopupGameLevel)
                                : nullptr;
    if (popup) {
        popup->SetData(PopupGameLevel::E_Type::START, nLevel, static_cast<Game::E_GameMode>(eMode));
        return;
    }
    services::StartupServices& s = services::StartupServices::Get();
    // This check comes before the lobby is hidden, so a player without an available life stays in
    // the lobby instead of facing an empty screen.
    if (!s.lives || !s.lives->IsAvailable()) return;
    if (s.lobby) s.lobby->Hide();
    Show(nLevel, eMode);
}

void LevelSceneService::Hide() {
    if (Game* game = Game::TryGet()) game->Hide();
}

bool LevelSceneService::IsShow() {
    Game* game = Game::TryGet();
    return game && game->IsShow();
}

// Also false while there is no Game or it has no board, so callers can ask at any time.
bool LevelSceneService::buttonEnabled() {
    Game* game = Game::TryGet();
    return game && game->board && game->board->buttonEnabled();
}

void LevelSceneService::OnClickOption() {
    if (Game* game = Game::TryGet(); game && game->gameUI) game->gameUI->OnClickOption();
}

void LevelSceneService::LeaveGame(bool bClearLevel, bool bCheckMiniGame, bool bInit) {
    if (Game* game = Game::TryGet()) game->LeaveGame(bClearLevel, bCheckMiniGame, bInit);
}

void LevelSceneService::SetBoardTouchEnabled() {
    if (Game* game = Game::TryGet(); game && game->board) game->board->SetTouchEnabled(Board::E_ButtonEnabled::ALL, true);
}

// Falls back to the quiet popups when the Game has none installed, so the call needs no null
// check.
void LevelSceneService::ShowLeaveGame() {
    Game* game = Game::TryGet();
    if (!game) return;
    (game->outcomePopups ? *game->outcomePopups : ILevelOutcomePopups::Quiet()).ShowLeaveGame();
}

}  // namespace mw
