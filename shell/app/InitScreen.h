#pragma once
// The start screen: the game's title in the display language and one progress text per start-up step.
// It lives from the main scene's creation until the lobby is entered.
#include <cstdint>

#include "platform/engine/Object.h"
#include "shell/DisplayComponent.h"

namespace mw {

namespace ui {
class Text;
}

class InitScreen : public DisplayComponent {
public:
    // The start-up steps; each value is also the string-table row of its progress text.
    enum class E_Sequence : int32_t {
        PELLMOOR_SDK_INITIALIZE = 1001,
        FIREBASE_INITIALIZE = 1002,
        FACEBOOK_INITIALIZE = 1003,
        SIGN_IN = 1004,
        GS_CONFIG = 1005,
        GS_VERIFY = 1006,
        GS_USER = 1007,
        A1008 = 1008,
    };
    static constexpr const char* kLoadingText = "LOADING...";

    Ref<GameObject> goKorea, goEnglish, goJapan;
    Ref<ui::Text> textLoading;

    // Hides the three titles and empties the progress text.
    void PellmoorAwake() override;
    // Exactly one title: Korean (23), Japanese (22), English for every other language.
    void SetTitle();
    // 1001 shows the fixed text (the tables are not loaded yet); every other step its string row.
    void SetText(E_Sequence sequence);
    void SetActiveLoadingText(bool active);

private:
    static void ShowText(ui::Text& label, const std::string& text);
};

}  // namespace mw
