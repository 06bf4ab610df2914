#pragma once
// The device's one-button dialog drawn by the engine, as the desktop and headless runs show it: a dim that
// takes every tap and a panel with the message and the button, above every canvas and kept across scene
// loads. Open dialogs stack; the panel shows the newest, and its button presses that one. Used from the
// main thread.
#include <string>

#include "platform/engine/Object.h"
#include "platform/sdk/NativeDialog.h"

namespace mw {

class GameObject;

class EngineDialog : public sdk::HeadlessDialog {
public:
    static constexpr const char* kObjectName = "NativeDialog";
    static constexpr int kSortingOrder = 30000;  // above the popups and the input cover

    ~EngineDialog() override;
    void ShowOneButton(const std::string& message, const std::string& button, std::function<void()> onPress) override;

    // Brings the panel in line with the open dialogs (a test or a script may press one directly).
    void Refresh();
    GameObject* view() const { return view_.get(); }

private:
    Ref<GameObject> view_;
};

}  // namespace mw
