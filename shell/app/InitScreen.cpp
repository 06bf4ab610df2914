/*
 * Shows one of three title objects and a single progress label. The title follows the localisation
 * service and the label's text the string tables, so each call relies on the service it reads
 * being ready. Unset scene references are skipped.
 */
#include "shell/app/InitScreen.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Text.h"
#include "shell/log/Debug.h"
#include "shell/services/StartupServices.h"

namespace mw {

namespace {
void SetShown(const Ref<GameObject>& go, bool shown) {
    if (GameObject* g = go.get()) g->SetActive(shown);
}
}  // namespace

void InitScreen::PellmoorAwake() {
    DisplayComponent::PellmoorAwake();
    SetShown(goKorea, false);
    SetShown(goEnglish, false);
    SetShown(goJapan, false);
    if (ui::Text* t = textLoading.get()) t->SetText("");
}

// Sets all three objects each time, so a repeated call after a language change leaves no old title
// behind.
void InitScreen::SetTitle() {
    const int32_t language = services::StartupServices::Get().localization->GetCurrentLanguage();
    SetShown(goKorea, language == 23);
    SetShown(goJapan, language == 22);
    SetShown(goEnglish, language != 23 && language != 22);
}

void InitScreen::SetText(E_Sequence sequence) {
    ui::Text* t = textLoading.get();
    if (!t) return;
    if (sequence == E_Sequence::PELLMOOR_SDK_INITIALIZE) {
        ShowText(*t, kLoadingText);
        return;
    }
    const int32_t row = static_cast<int32_t>(sequence);
    std::optional<std::string> text = services::StartupServices::Get().tables->LocalString(row);
    // A missing row blanks the label; otherwise the previous step's text would stay and name the
    // wrong step.
    if (!text) {
        Debug::LogError("InitScreen: no string row " + std::to_string(row));
        t->SetText("");
        return;
    }
    ShowText(*t, *text);
}

// Logged too, so that where start-up stopped can be read from the log.
void InitScreen::ShowText(ui::Text& label, const std::string& text) {
    log::Info("start screen: " + text);
    label.SetText(text);
}

// Switches the label's object and leaves its text alone, so SetText still stores and logs a step
// while the label is hidden.
void InitScreen::SetActiveLoadingText(bool active) {
    if (ui::Text* t = textLoading.get()) t->gameObject()->SetActive(active);
}

}  // namespace mw
