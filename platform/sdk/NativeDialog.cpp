/*
 * Keeps a stack of open dialogs and a separate history, both behind one mutex. Showing a dialog
 * adds it to both; a press takes the newest off the stack and runs its callback, while the history
 * keeps growing.
 */
#include "platform/sdk/NativeDialog.h"

#include "platform/core/Log.h"

namespace mw::sdk {

void HeadlessDialog::ShowOneButton(const std::string& message, const std::string& button, std::function<void()> onPress) {
    log::Info("dialog: \"" + message + "\" [" + button + "]");
    std::lock_guard lock(mutex_);
    open_.push_back(Open{Shown{message, button}, std::move(onPress)});
    history_.push_back(Shown{message, button});
}

bool HeadlessDialog::IsShowing() const {
    std::lock_guard lock(mutex_);
    return !open_.empty();
}

HeadlessDialog::Shown HeadlessDialog::Top() const {
    std::lock_guard lock(mutex_);
    // With nothing open both strings are empty, just like a dialog shown with empty texts;
    // IsShowing tells the two apart.
    return open_.empty() ? Shown{} : open_.back().shown;
}

int HeadlessDialog::OpenCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(open_.size());
}

bool HeadlessDialog::Press() {
    std::function<void()> onPress;
    {
        std::lock_guard lock(mutex_);
        if (open_.empty()) return false;
        // Moved out under the lock but run after it is released: the mutex is not recursive, so a
        // callback that shows another dialog would otherwise deadlock.
        onPress = std::move(open_.back().onPress);
        open_.pop_back();
    }
    // Closed before the callback runs, so the callback may show the next dialog.
    if (onPress) onPress();
    return true;
}

std::vector<HeadlessDialog::Shown> HeadlessDialog::History() const {
    std::lock_guard lock(mutex_);
    return history_;
}

}  // namespace mw::sdk
