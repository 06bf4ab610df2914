#pragma once
// The base of every popup: opens and closes at once, and may fade a dim background in and out
// with a pop sound. A popup is one component on its template's root, created by the registry on
// first use and kept for the scene (unless it is destroyed after use).
#include <functional>

#include "platform/engine/Engine.h"
#include "shell/sound/E_SFX.h"
#include "ui/popup/E_Resource.h"

namespace mw {
namespace ui {
class Image;
}

class AbstractPopup : public Component {
public:
    using DelegateOnShowComplete = std::function<void()>;
    using DelegateOnHideComplete = std::function<void()>;

    // Seconds of the dim fade.
    static constexpr float TIME = 0.2f;
    static constexpr float DIM_ALPHA = 0.6f;

    // One-shot: run when opening has finished, then cleared.
    DelegateOnShowComplete delegateOnShow;
    // One-shot: run when closing has finished, then cleared. Set it on the popup Show returned.
    DelegateOnHideComplete delegateOnHide;
    // Set when the popup starts to open, cleared when it starts to close.
    bool bNowShow = false;
    // The full-screen dim behind the body; may stay empty (no fade, no sound).
    Ref<ui::Image> imageBlockBg;

    bool isApplyAndroidBackButton() const { return _bApplyAndroidBackButton; }
    bool destroyAfterUse() const { return _destroyAfterUse; }
    void SetDestroyAfterUse(bool value) { _destroyAfterUse = value; }
    E_Resource eResource() const { return _eResource; }
    void SetEResource(E_Resource value) { _eResource = value; }

    // Virtual operations, in slot order.
    virtual void PellmoorAwake() {}
    virtual void Show();
    virtual void OnShow();
    virtual void Hide();
    virtual void HideImmediately();
    virtual void OnHide();
    virtual void AndroidBackButton();
    virtual void PellmoorOnDisable();
    virtual void PellmoorOnDestroy();
    virtual void SetAtShow();
    virtual void SetAtHide();

    // Not open: closing or closed, or its object is off in the hierarchy.
    bool IsHide() const;

protected:
    // SetAtShow, bNowShow, object on.
    void ShowState();

    void Awake() final;
    void OnDisable() final;
    void OnDestroy() final;

    bool _bApplyAndroidBackButton = true;

private:
    bool _destroyAfterUse = false;
    E_Resource _eResource = E_Resource::PopupCommon;
};

// Runs a one-shot callback field: the field is cleared before the callback runs, so a callback
// that sets the field again (by reopening its popup) keeps what it set.
inline void RunOnce(std::function<void()>& field) {
    std::function<void()> callback = std::move(field);
    field = nullptr;
    if (callback) callback();
}

}  // namespace mw
