/*
 * Holds the display language and the slot through which labels reach the string table. Initialize
 * settles the language from the device-wide store or the device, and LocalString joins the
 * language with the installed source to fetch a text.
 */
#include "ui/localization/LocalizationManager.h"

#include <memory>

#include "platform/core/MainThread.h"
#include "platform/device/Language.h"
#include "platform/engine/StaticState.h"
#include "platform/io/Preferences.h"
#include "shell/prefs/PrefsManager.h"
#include "ui/UiServices.h"
#include "ui/localization/TextSource.h"

namespace mw {

namespace {
struct SourceSlot {
    std::shared_ptr<TextSource> source;
};
// Allocated once and never freed, so the slot stays usable while other statics are destroyed at
// exit.
SourceSlot& TheSlot() {
    static auto* slot = new SourceSlot();  // lives for the process
    return *slot;
}

int32_t DeviceLanguage() {
    if (const auto& f = UiServices::Get().deviceLanguage) return f();
    return static_cast<int32_t>(device::CurrentSystemLanguage());
}
}  // namespace

TextSource* TextSource::Current() { return TheSlot().source.get(); }
Scoped<std::shared_ptr<TextSource>> TextSource::Install(std::shared_ptr<TextSource> source) {
    MW_ASSERT_MAIN_THREAD();
    return Scoped<std::shared_ptr<TextSource>>(TheSlot().source, std::move(source));
}

// Checks the source before asking for the language, so an early call has no effect on the stored
// language.
std::optional<std::string> LocalString(int32_t id) {
    TextSource* source = TextSource::Current();
    if (!source || !source->IsLoaded()) return std::nullopt;
    return source->GetLocalString(id, LocalizationManager::Instance()->GetCurrentLanguage());
}

// "localLang" is device-wide: straight in the platform store, without the owner prefix.
int32_t LocalizationManager::ReadStored() const { return PrefsManager::Store().GetInt(std::string(PrefsManager::LOCAL_LANG), NOT_STORED); }

void LocalizationManager::Initialize() {
    int32_t stored = ReadStored();
    if (stored == NOT_STORED) {
        SetCurrentLanuage(DeviceLanguage());
    } else {
        _systemLanguage = stored;
    }
}

void LocalizationManager::SetCurrentLanuage(int32_t code) {
    _systemLanguage = code;
    PrefsManager::Store().SetInt(std::string(PrefsManager::LOCAL_LANG), code);
}

// The value in memory wins, then the stored one, then English. With nothing stored this writes 10,
// and a later Initialize would read that 10 instead of asking the device, so Initialize has to
// come first.
int32_t LocalizationManager::GetCurrentLanguage() {
    if (_systemLanguage != language::Unknown) return _systemLanguage;
    int32_t stored = ReadStored();
    if (stored != NOT_STORED) return stored;
    SetCurrentLanuage(language::English);
    return language::English;
}

}  // namespace mw
