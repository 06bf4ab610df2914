#include "level/LevelScene.h"

#include "board/Board.h"
#include "level/ClearCondition.h"
#include "level/Game.h"
#include "level/GameLoading.h"
#include "level/GameUI.h"
#include "level/LevelTitle.h"
#include "level/MiniGameStandIn.h"
#include "level/MissionCount.h"
#include "level/popup/PopupGameLevel.h"
#include "level/result/LevelResultPopups.h"
#include "level/effect/EffectTemplates.h"
#include "level/effect/GameEffectManager.h"
#include "platform/ui/Button.h"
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

}  // namespace

Game* BuildLevelScene(const services::SceneParts& parts) {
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

    ClearCondition* goals = Part<ClearCondition>(hud, "ClearCondition", {440, 140}, {-120, 420});
    for (int32_t j = 0; j < ClearCondition::MAX_GOALS; ++j) {
        const float x = static_cast<float>((j % 2) * 220 - 110), y = static_cast<float>(35 - (j / 2) * 70);
        GameObject* slot = uiparts::Rect(goals->gameObject(), "Goal" + std::to_string(j), {210, 60}, {x, y});
        goals->goGoals[j] = slot;
        goals->imageGoals[j] = uiparts::Panel(slot, "Icon", {50, 50}, {-60, 0}, render::Color::White());
        goals->textGoals[j] = uiparts::Label(slot, "Left", "", 34, {110, 60}, {30, 0});
    }
    ui->clearCondition = goals;

    MissionCount* limit = Part<MissionCount>(hud, "MissionCount", {220, 140}, {240, 420});
    limit->textCount = uiparts::Label(limit->gameObject(), "Count", "", 36, {220, 80});
    limit->board = board;
    ui->missionCount = limit;

    ui::Button* option = uiparts::Button(hud, "ButtonOption", "Options", {150, 70}, {270, 580}, [] {
        if (Game* g = Game::TryGet(); g && g->gameUI) g->gameUI->OnClickOption();
    });
    ui->buttonOption = option;

    // The effects layer stands outside the level root, at the world origin: the top goods bar's
    // flights also play over the lobby.
    GameEffectManager* effects = BuildGameEffectManager(parts.root ? parts.root : roots);
    effects->shakeTargets = {Ref<Transform>(root->transform()), Ref<Transform>(goals->transform()),
                             Ref<Transform>(title->transform()), Ref<Transform>(limit->transform())};
    goals->effects = effects;
    limit->effects = effects;

    BoardServices services;
    services.goals = goals;
    services.limit = limit;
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
    Ref<MiniGameStandIn> hostRef(host);
    uiparts::Button(mini, "Done", "Done", {300, 110}, {0, -200}, [hostRef] {
        if (MiniGameStandIn* h = hostRef.get()) h->OnClickDone();
    });
    mini->SetActive(false);
    game->showMiniGame = [hostRef](int32_t eMode) {
        if (MiniGameStandIn* h = hostRef.get()) h->SetMode(eMode);
    };
    return game;
}

void LevelSceneService::PlaceInScene(const services::SceneParts& parts) { BuildLevelScene(parts); }

void LevelSceneService::Show(int32_t nLevel, E_GameMode eMode) {
    if (Game* game = Game::TryGet()) game->Show(nLevel, static_cast<Game::E_GameMode>(eMode));
}

void LevelSceneService::ShowLevelPopup(int32_t nLevel, E_GameMode eMode) {
    PopupManager* registry = PopupManager::Instance();
    PopupGameLevel* popup = registry && !ResourceManager::Instance()->Get(E_Resource::PopupGameLevel).empty()
                                ? registry->Show<PopupGameLevel>(E_Resource::PopupGameLevel)
                                : nullptr;
    if (popup) {
        popup->SetData(PopupGameLevel::E_Type::START, nLevel, static_cast<Game::E_GameMode>(eMode));
        return;
    }
    services::StartupServices& s = services::StartupServices::Get();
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

void LevelSceneService::ShowLeaveGame() {
    Game* game = Game::TryGet();
    if (!game) return;
    (game->outcomePopups ? *game->outcomePopups : ILevelOutcomePopups::Quiet()).ShowLeaveGame();
}

}  // namespace mw
