/*
 * Keeps enabled labels in a shared list and gives each its font and text. Enabling a label adds it
 * to the list and calls LocalizationLanguage, which applies both at once or starts a routine that
 * polls until the font manager and string table are ready. FontManager walks the same list when
 * the language's font is set.
 */
#include "ui/localization/LocalizationText.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "shell/WaitCache.h"
#include "ui/localization/FontManager.h"
#include "ui/localization/TextSource.h"

namespace mw {

namespace {
// Holds raw pointers, so a label must leave the list in OnDisable before it is destroyed.
std::vector<LocalizationText*>& Enabled() {
    static std::vector<LocalizationText*> list;
    return list;
}
}  // namespace

// Returns a copy, so labels may be enabled or disabled while a caller loops over it.
std::vector<Ref<LocalizationText>> LocalizationText::EnabledLabels() {
    std::vector<Ref<LocalizationText>> out;
    for (LocalizationText* l : Enabled()) out.emplace_back(l);
    return out;
}

void LocalizationText::OnEnable() {
    ui::Text::OnEnable();
    Enabled().push_back(this);
    LocalizationLanguage();
}

void LocalizationText::OnDisable() {
    auto& list = Enabled();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    ui::Text::OnDisable();
}

// The table's own text gets past this refusal because SetTextFromID calls the base class directly.
void LocalizationText::SetText(const std::string& s) {
    if (stringTableID != 0) {
        log::Error(gameObject()->name() + " set stringTableId");
        return;
    }
    ui::Text::SetText(s);
}

bool LocalizationText::Ready() {
    TextSource* source = TextSource::Current();
    return FontManager::IsRegistered() && source && source->IsLoaded();
}

void LocalizationText::LocalizationLanguage() {
    if (Ready()) {
        ApplyFont();
        SetTextFromID();
        return;
    }
    // A wait already running will apply the latest language itself, so a second is not started.
    if (!_wait.running() && isActiveAndEnabled()) _wait = StartRoutine(WaitForInstanceRoutine());
}

Routine LocalizationText::WaitForInstanceRoutine() {
    while (!Ready()) co_await WaitCache::WaitForSeconds(WAIT_STEP);
    ApplyFont();
    SetTextFromID();
}

void LocalizationText::ApplyFont() {
    FontManager* fonts = FontManager::TryGet();
    if (!fonts) return;
    switch (eFontType) {
        case E_FontType::LOCALIZATION: {
            const std::string& f = fonts->currentFont();
            // Empty until the font manager's first SetFont; the label then keeps its font and is
            // refreshed by that call.
            if (!f.empty() && f != font()) SetFont(f);
            break;
        }
        case E_FontType::SYSTEM: {
            const std::string& f = fonts->systemFont();
            if (!f.empty()) SetFont(f);
            break;
        }
        case E_FontType::STATIC: break;
    }
}

void LocalizationText::SetTextFromID() {
    if (stringTableID == 0) return;
    // A missing row is logged by the table; the label keeps its text.
    if (auto text = LocalString(stringTableID)) ui::Text::SetText(*text);
}

}  // namespace mw
