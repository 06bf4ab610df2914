#pragma once
// The system language, read from the locale (LC_ALL, then LC_MESSAGES, then LANG) or an override,
// as the engine's language values. The game tells Korean and Japanese apart; every other language
// reads as English.
#include <string>
#include <string_view>

namespace mw {

enum class SystemLanguage : int {
    English = 10,
    Japanese = 22,
    Korean = 23,
    Unknown = 42,
};

const char* SystemLanguageName(SystemLanguage language);

}  // namespace mw

namespace mw::device {

// "ko_KR.UTF-8", "ko", "ja_JP" ... ; empty, "C" and "POSIX" read as English.
SystemLanguage LanguageFromLocale(std::string_view locale);
// The locale the process runs under, by the POSIX order of the variables.
std::string LocaleFromEnvironment();
// The override (a settings value such as "ko") when set, else the environment's.
SystemLanguage CurrentSystemLanguage(std::string_view overrideLocale = "");

}  // namespace mw::device
