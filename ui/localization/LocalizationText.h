#pragma once
// A text label bound to a string id: whenever it is enabled, and when the language changes, it
// takes the display language's text and font. A bound label refuses text set by code.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/Text.h"

namespace mw {

class LocalizationText : public ui::Text {
public:
    enum class E_FontType : int32_t {
        LOCALIZATION = 0,  // the display language's font
        STATIC = 1,        // keeps its own font
        SYSTEM = 2,        // the operating system's fallback font
    };
    // Seconds between two looks while the string table is not there yet.
    static constexpr float WAIT_STEP = 0.2f;

    // 0: not bound; the text is set by code or left as made.
    int32_t stringTableID = 0;
    E_FontType eFontType = E_FontType::LOCALIZATION;

    // Refused (logged) while the label is bound to a string id.
    void SetText(const std::string& s) override;

    // Applies font and text now when the font manager and the string table are there, else waits
    // for them (checking every WAIT_STEP seconds, for as long as the label stays enabled).
    void LocalizationLanguage();
    bool waiting() const { return _wait.running(); }

    // The enabled labels, in the order they were enabled.
    static std::vector<Ref<LocalizationText>> EnabledLabels();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    static bool Ready();
    void ApplyFont();
    void SetTextFromID();
    Routine WaitForInstanceRoutine();

    RoutineHandle _wait;
};

}  // namespace mw
