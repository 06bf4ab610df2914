#pragma once
// The operating system's one-button dialog, shown when the game's own interface cannot be relied on
// (disk full, a bad download, permissions). Non-blocking: the press callback runs when the button is
// pressed. The headless stand-in records the dialogs and lets a test or a script press the button.
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace mw::sdk {

class NativeDialog {
public:
    virtual ~NativeDialog() = default;
    virtual void ShowOneButton(const std::string& message, const std::string& button, std::function<void()> onPress) = 0;
};

class HeadlessDialog : public NativeDialog {
public:
    struct Shown {
        std::string message;
        std::string button;
    };

    void ShowOneButton(const std::string& message, const std::string& button, std::function<void()> onPress) override;

    // The newest open dialog is on top; Press closes it and then runs its callback.
    bool IsShowing() const;
    Shown Top() const;
    int OpenCount() const;
    bool Press();
    // Every dialog shown so far, oldest first.
    std::vector<Shown> History() const;

private:
    struct Open {
        Shown shown;
        std::function<void()> onPress;
    };
    mutable std::mutex mutex_;
    std::vector<Open> open_;
    std::vector<Shown> history_;
};

}  // namespace mw::sdk
