#pragma once
// The interface framework behind the start-up chain's service interfaces: the display language and
// fonts, the common message box, the popup registry and the input cover. The labels read their texts
// through the tables' slot (ServicesTextSource), the string table in the display language.
#include "platform/engine/Object.h"
#include "shell/services/StartupServices.h"
#include "ui/localization/TextSource.h"

namespace mw {
class LoginPanel;
}

namespace mw::app {

class UiLocalization : public services::Localization {
public:
    void PlaceInScene(const services::SceneParts& parts) override;
    void Initialize() override;
    void SetFont() override;
    int32_t GetCurrentLanguage() override;
};

class UiPopups : public services::MessageBoxes, public services::Popups {
public:
    void PlaceInScene(const services::SceneParts& parts) override;
    // The common box, small, with one OK or with Cancel and OK.
    void Show(services::MessageBoxRequest request) override;
    bool DispatchBackKey() override;
    void HideAll() override;
    bool IsCoverShown() override;
};

// The sign-in panel of the start screen (LoginPanel), placed inside the start screen.
class UiSignInPanel : public services::SignInPanel {
public:
    void PlaceInScene(const services::SceneParts& parts) override;
    void Show(services::Action onStart) override;

private:
    Ref<LoginPanel> panel_;
};

// Opens the lobby form of the options popup.
void OpenLobbyOptions();

// The string table as the StartupServices' tables slot answers it.
class ServicesTextSource : public TextSource {
public:
    bool IsLoaded() const override;
    std::optional<std::string> GetLocalString(int32_t id, int32_t language) const override;
};

}  // namespace mw::app
