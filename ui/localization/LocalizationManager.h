#pragma once
// The display language. Korean, English and Japanese are shown; any other code a device reports is
// stored as it is and shown in English.
#include <cstdint>

#include "shell/Singleton.h"

namespace mw {

namespace language {
inline constexpr int32_t English = 10;
inline constexpr int32_t Japanese = 22;
inline constexpr int32_t Korean = 23;
inline constexpr int32_t Unknown = 42;
}  // namespace language

class LocalizationManager : public Singleton<LocalizationManager> {
public:
    // What the device-wide "localLang" reads as when nothing is stored.
    static constexpr int32_t NOT_STORED = -999;

    // Reads the stored language, or adopts the device's (once: it is stored then).
    void Initialize();
    int32_t GetCurrentLanguage();
    // Sets and stores the display language.
    void SetCurrentLanuage(int32_t code);

private:
    int32_t ReadStored() const;

    int32_t _systemLanguage = language::Unknown;
};

}  // namespace mw
