#include "shell/services/Placeholders.h"

#include "platform/render/Sprite.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "shell/util/UiParts.h"
#include "shell/util/Utility.h"

namespace mw::placeholders {

void SignInPanel::Show(Action onStart) {
    if (waitForPlayer) {
        pending_ = std::move(onStart);
        return;
    }
    if (onStart) onStart();
}

bool SignInPanel::Start() {
    if (!pending_) return false;
    Action a = std::move(pending_);
    pending_ = nullptr;
    a();
    return true;
}

int32_t Player::GetLevelIndex(int32_t level) {
    if (level <= 10) return 0;
    return 1 + (level - 11) / 15;
}

std::string Player::GetFoodDownloadResource(int32_t dishIndex) {
    return Utility::UseStringBuilder("Intro_{0}", Utility::UseStringBuilder("{0:D3}", dishIndex + 1));
}

void LevelScene::PlaceInScene(const services::SceneParts& parts) {
    GameObject* root = uiparts::FullRect(parts.sceneRoots ? parts.sceneRoots : parts.uiCanvas, "Game");
    root->AddComponent<ui::Image>()->SetColor({0.55f, 0.75f, 0.9f, 1});
    uiparts::Label(root, "Title", "Level", 48, {600, 100}, {0, 500});
    root_ = root;
}

void LevelScene::Hide() {
    if (GameObject* r = root_.get()) r->SetActive(false);
}

bool LevelScene::IsShow() {
    GameObject* r = root_.get();
    return r && r->activeInHierarchy();
}

void LevelScene::ShowLevel() {
    if (GameObject* r = root_.get()) r->SetActive(true);
}

void LevelScene::LeaveGame(bool, bool, bool) {
    if (GameObject* r = root_.get()) r->SetActive(false);
    if (services::Lobby* lobby = services::StartupServices::Get().lobby.get()) lobby->Show();
}

void Lobby::PlaceInScene(const services::SceneParts& parts) {
    root_.reset();
    state_.reset();
    if (!place) return;
    GameObject* root = uiparts::FullRect(parts.sceneRoots ? parts.sceneRoots : parts.uiCanvas, "Lobby");
    ui::Image* background = root->AddComponent<ui::Image>();
    background->SetColor({0.95f, 0.85f, 0.7f, 1});
    if (render::SpriteRef art = render::SpriteLibrary::Instance().Get("lobby_background"); art && art->picture) {
        background->SetSprite(art);
        background->SetColor(render::Color::White());
    }
    uiparts::Label(root, "Title", "Lobby", 56, {600, 100}, {0, 500});
    state_ = uiparts::Label(root, "State", "", 26, {640, 600}, {0, 0});
    root_ = root;
}

void Lobby::Hide() {
    if (GameObject* r = root_.get()) r->SetActive(false);
}

void Lobby::Show() {
    if (GameObject* r = root_.get()) r->SetActive(true);
}

bool Lobby::IsShow() {
    GameObject* r = root_.get();
    return r && r->activeInHierarchy();
}

void Lobby::ShowPrologue(Action onComplete) {
    if (onComplete) onComplete();
}

void Lobby::SetEventButtons(bool open) {
    if (ui::Text* t = state_.get()) t->SetText(open ? "event drawer open" : "event drawer closed");
}

void Lobby::ShowDownloadPopup(Action onHide) {
    if (onHide) onHide();
}

void Notices::ShowBySequence(Action onComplete) {
    if (onComplete) onComplete();
}

void Adverts::Initialize(Action onReady) {
    if (onReady) onReady();
}

}  // namespace mw::placeholders
