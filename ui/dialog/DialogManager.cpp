/*
 * Passes a message to the platform's native dialog service, which is looked up anew on each call.
 */
#include "ui/dialog/DialogManager.h"

#include "platform/core/Log.h"
#include "platform/sdk/NativeDialog.h"
#include "ui/UiServices.h"

namespace mw {

void DialogManager::ShowOneButton(const std::string& message, std::function<void()> onPress, const std::string& button) {
    sdk::NativeDialog* dialog = UiServices::Get().nativeDialog;
    if (!dialog) {
        log::Error("DialogManager: no native dialog for \"" + message + "\"");
        return;
    }
    // Calling an empty std::function throws, so the wrapper tests onPress first.
    dialog->ShowOneButton(message, button, [onPress = std::move(onPress)] {
        if (onPress) onPress();
    });
}

}  // namespace mw
