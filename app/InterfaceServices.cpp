/*
 * Passes the start-up chain's requests for language, popups, message boxes and sign-in on to the
 * interface managers, and answers text lookups from the string table. The PlaceInScene methods
 * come first for each scene, since they create the objects that the other calls look up. Calls
 * that use TryGet do nothing or answer false without a manager, while those that use Instance rely
 * on one being there.
 */
#include "app/InterfaceServices.h"

#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/render/Layers.h"
#include "platform/ui/RectTransform.h"
#include "ui/cover/CoverManager.h"
#include "ui/localization/FontManager.h"
#include "ui/localization/LocalizationManager.h"
#include "ui/login/LoginPanel.h"
#include "ui/option/PopupOption.h"
#include "ui/popup/PopupCommon.h"
#include "ui/popup/PopupManager.h"
#include "ui/template/FrameworkTemplates.h"

namespace mw::app {

void UiLocalization::PlaceInScene(const services::SceneParts& parts) {
    auto* fonts = GameObject::Create("FontManager", parts.root)->AddComponent<FontManager>();
    fonts->arrFont = FontManager::DefaultFonts();
}

void UiLocalization::Initialize() {
    LocalizationManager::Instance()->Initialize();
}

void UiLocalization::SetFont() {
    if (FontManager* fonts = FontManager::TryGet()) fonts->SetFont();
}

int32_t UiLocalization::GetCurrentLanguage() { return LocalizationManager::Instance()->GetCurrentLanguage(); }

void UiPopups::PlaceInScene(const services::SceneParts& parts) {
    // Without a popup layer the popups go straight under the interface canvas.
    GameObject* go = GameObject::Create("PopupManager", parts.popupLayer ? parts.popupLayer : parts.uiCanvas);
    go->SetLayer(render::LayerMask::kUI);
    ui::RectTransform* rect = ui::RectOf(go);
    // Anchors at opposite corners with no extra size make the popup root exactly as large as its
    // parent.
    rect->SetAnchors({0, 0}, {1, 1});
    rect->SetSizeDelta({0, 0});
    go->AddComponent<PopupManager>();
    BuildCoverCanvas();
}

void UiPopups::Show(services::MessageBoxRequest request) {
    PopupCommon* box = PopupManager::Instance()->Show<PopupCommon>(E_Resource::PopupCommon);
    if (!box) return;  // logged by the registry
    // An id without a text gives an empty message, so the box still opens and its buttons still
    // work.
    const std::string text = LocalString(request.stringId).value_or("");
    // Each form takes its callbacks in a fixed order, with close last. The one-button form leaves
    // onCancel unused.
    if (request.buttons == services::MessageBoxRequest::Buttons::CANCEL_OK) {
        box->SetType(text, std::move(request.onCancel), std::move(request.onOk), std::move(request.onClose));
    } else {
        box->SetType(text, std::move(request.onOk), std::move(request.onClose));
    }
}

// False means either that there is no popup manager or that it did not take the key; the caller
// cannot tell which.
bool UiPopups::DispatchBackKey() {
    PopupManager* popups = PopupManager::TryGet();
    return popups && popups->DispatchBackKey();
}

void UiPopups::HideAll() {
    if (PopupManager* popups = PopupManager::TryGet()) popups->HideAll();
}

bool UiPopups::IsCoverShown() {
    CoverManager* cover = CoverManager::TryGet();
    return cover && cover->IsShowInHierarchy();
}

void UiSignInPanel::PlaceInScene(const services::SceneParts& parts) {
    // Cleared before the search, so a scene without a start screen does not keep the previous
    // scene's panel and Show takes its fallback.
    panel_.reset();
    GameObject* screen = parts.uiCanvas ? parts.uiCanvas->FindChild("InitScreen") : nullptr;
    if (!screen) {
        log::Error("sign-in panel: the scene has no start screen");
        return;
    }
    panel_ = BuildLoginPanel(screen);
}

// The action goes either to the panel or to the fallback below, so a call never hands it to both.
void UiSignInPanel::Show(services::Action onStart) {
    if (LoginPanel* panel = panel_.get()) {
        panel->Show(std::move(onStart));
        return;
    }
    // Without its panel the start-up would wait for ever: go on as if the player had tapped Play.
    log::Error("sign-in panel: none in the scene; going on without it");
    if (onStart) onStart();
}

void OpenLobbyOptions() {
    PopupManager* popups = PopupManager::Instance();
    // The form is chosen on the popup that Show returns, so it can only be set after the popup is
    // open.
    if (PopupOption* option = popups ? popups->Show<PopupOption>(E_Resource::PopupOption) : nullptr)
        option->SetData(PopupOption::E_Type::LOBBY);
}

// The slot is looked up on each call instead of being kept, so a table installed later is picked
// up. An empty slot counts as not loaded.
bool ServicesTextSource::IsLoaded() const {
    const auto& tables = services::StartupServices::Get().tables;
    return tables && tables->isLoaded();
}

// The language argument has no effect: only the id reaches the table. An empty slot gives no text,
// the same answer type as a failed lookup.
std::optional<std::string> ServicesTextSource::GetLocalString(int32_t id, int32_t /*language*/) const {
    const auto& tables = services::StartupServices::Get().tables;
    return tables ? tables->LocalString(id) : std::nullopt;
}

}  // namespace mw::app
