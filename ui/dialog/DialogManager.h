#pragma once
// The operating system's one-button dialog, for the moments when the game's own interface or its
// string table cannot be relied on (disk full, a bad download, permissions).
#include <functional>
#include <string>

#include "shell/Singleton.h"

namespace mw {

class DialogManager : public Singleton<DialogManager> {
public:
    // Shows the message with one button labelled `button` (callers pass "OK"); pressing it runs
    // onPress when there is one. Without a dialog service the message is logged and dropped.
    void ShowOneButton(const std::string& message, std::function<void()> onPress, const std::string& button);
};

}  // namespace mw
