/*
 * Builds a simple lobby object in the scene and answers the other services by running their
 * callbacks before returning. PlaceInScene creates the objects and keeps references to them; the
 * later methods check those references and do nothing once the objects are gone. The button
 * caption stays empty until Show or SetEventButtons fills it from the player's progress.
 */
#include "shell/services/Placeholders.h"

#include "platform/ui/Button.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "shell/util/UiParts.h"

namespace mw::placeholders {

void Lobby::PlaceInScene(const services::SceneParts& parts) {
    // Cleared before the early return, so a scene without a lobby reports itself as not registered
    // instead of holding on to the previous root.
    root_.reset();
    state_.reset();
    if (!place) return;
    GameObject* root = uiparts::FullRect(parts.sceneRoots ? parts.sceneRoots : parts.uiCanvas, "Lobby");
    ui::Image* background = root->AddComponent<ui::Image>();
    background->SetColor({0.95f, 0.85f, 0.7f, 1});
    // The plain colour stays unless the sprite has a picture; white then replaces it, so that the
    // picture is not tinted.
    if (render::SpriteRef art = render::SpriteLibrary::Instance().Get("lobby_background"); art && art->picture) {
        background->SetSprite(art);
        background->SetColor(render::Color::White());
    }
    uiparts::Label(root, "Title", "Lobby", 56, {600, 100}, {0, 500});
    state_ = uiparts::Label(root, "State", "", 26, {640, 600}, {0, 0});
    ui::Button* next = uiparts::Button(root, "NextLevel", "", {360, 120}, {0, -360}, [this] { OnClickNextLevel(); });
    nextLevel_ = next->gameObject()->transform()->Find("Label")->gameObject()->GetComponent<ui::Text>();
    root_ = root;
    // The label waits for the lobby's entry: the player's progress is not readable before sign-in.
}

void Lobby::RefreshNextLevel() {
    ui::Text* label = nextLevel_.get();
    services::Player* player = services::StartupServices::Get().player.get();
    // With 4 levels cleared the caption reads "Level 5", the same number OnClickNextLevel passes
    // on. Without a player the old caption stays.
    if (label && player) label->SetText("Level " + std::to_string(player->clearedLevel() + 1));
}

void Lobby::OnClickNextLevel() {
    services::StartupServices& s = services::StartupServices::Get();
    if (!s.player || !s.levelScene) return;
    // The level popup asks for a life and hides the lobby (through its slot) when the level starts.
    s.levelScene->ShowLevelPopup(s.player->clearedLevel() + 1, services::LevelScene::E_GameMode::LEVEL);
}

void Lobby::Hide() {
    if (GameObject* r = root_.get()) r->SetActive(false);
}

void Lobby::Show() {
    RefreshNextLevel();
    if (GameObject* r = root_.get()) r->SetActive(true);
}

bool Lobby::IsShow() {
    GameObject* r = root_.get();
    // False as well when the lobby itself is active but one of its parents is not.
    return r && r->activeInHierarchy();
}

// There is no prologue to wait for, so the caller continues at once; an empty callback is skipped.
void Lobby::ShowPrologue(Action onComplete) {
    if (onComplete) onComplete();
}

void Lobby::SetEventButtons(bool open) {
    RefreshNextLevel();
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

void Adverts::ShowRewardAD(int32_t, Action onReward) {
    // Counted before the callback runs, so code inside the callback already sees this advert
    // included. The unit number makes no difference.
    ++rewardShown;
    if (onReward) onReward();
}

void Adverts::ShowInterstitialAD(int32_t, Action onClose) {
    ++interstitialShown;
    if (onClose) onClose();
}

}  // namespace mw::placeholders
