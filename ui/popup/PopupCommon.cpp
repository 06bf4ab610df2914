/*
 * Runs one message box that is set up afresh for each use. Show opens it and empties the callback
 * fields, so the caller then picks a form of SetType or Set, which stores the callbacks and has
 * Apply switch objects and labels to match. A click ends in Hide for the X buttons or in OnButton
 * for the labelled ones. Both take the callback out of its field, close the box at once and only
 * then call it.
 */
#include "ui/popup/PopupCommon.h"

#include <utility>

#include "platform/ui/Button.h"
#include "ui/localization/LocalizationText.h"
#include "ui/localization/TextSource.h"
#include "shell/sound/SoundManager.h"
#include "ui/popup/PopupManager.h"

namespace mw {

namespace {
// An empty ref or an object already being destroyed is skipped, so a template may leave parts of a
// layout out.
void SetActiveIfAlive(const Ref<GameObject>& go, bool on) {
    if (GameObject* g = go.get(); g && !g->isBeingDestroyed()) g->SetActive(on);
}
template <class C>
void SetActiveIfAlive(const Ref<C>& c, bool on) {
    // The inner call passes a Ref<GameObject>, for which the non-template overload wins, so this
    // does not call itself.
    if (C* comp = c.get()) SetActiveIfAlive(Ref<GameObject>(comp->gameObject()), on);
}
void SetLabel(const Ref<LocalizationText>& label, int32_t id) {
    LocalizationText* l = label.get();
    if (!l) return;
    // When LocalString yields no text, the label keeps what it had.
    if (auto text = LocalString(id)) l->SetText(*text);
}
}  // namespace

void PopupCommon::PellmoorAwake() {
    AnimatorPopup::PellmoorAwake();
    Ref<PopupCommon> self(this);
    // The handlers look the popup up through a Ref at each click, so a click after it is gone does
    // nothing.
    auto bind = [self](const Ref<ui::Button>& button, void (PopupCommon::*handler)()) {
        if (ui::Button* b = button.get())
            b->onClick().SubscribeForLifetime([self, handler] {
                if (PopupCommon* p = self.get()) (p->*handler)();
            });
    };
    // The close buttons go through the virtual Hide, the way the back key does.
    auto hide = [self] {
        if (PopupCommon* p = self.get()) p->Hide();
    };
    for (const Ref<ui::Button>& x : {buttonSmallX, buttonLargeX})
        if (ui::Button* b = x.get()) b->onClick().SubscribeForLifetime(hide);
    bind(buttonSmallOne, &PopupCommon::OnOneButton);
    bind(buttonLargeOne, &PopupCommon::OnOneButton);
    bind(buttonSmallCancel, &PopupCommon::OnLeftButton);
    bind(buttonLargeCancel, &PopupCommon::OnLeftButton);
    bind(buttonSmallApply, &PopupCommon::OnRightButton);
    bind(buttonLargeApply, &PopupCommon::OnRightButton);
    SetDestroyAfterUse(false);
}

void PopupCommon::Show() {
    AnimatorPopup::Show();
    // Drops callbacks left from the previous message, and with them anything set before Show.
    ClearCallbacks();
}

void PopupCommon::Hide() {
    PlaySFX(E_SFX::zib_sfx_button_tap);
    // Taken before closing: a close hook that reopens the box clears the fields.
    Callback onClose = std::exchange(_onClose, nullptr);
    // The qualified call bypasses the closing animation of AnimatorPopup::Hide.
    AbstractPopup::HideImmediately();
    if (onClose) onClose();
}

void PopupCommon::ClearCallbacks() {
    _onClose = nullptr;
    _onOneButton = nullptr;
    _onLeftButton = nullptr;
    _onRightButton = nullptr;
}

// Both fields are stored first because SetPopup reads them. With LARGE and CANCEL_RETRY,
// largeObject goes on, buttonLargeOne off, buttonLargeCancel and buttonLargeApply on, and their
// labels take string ids 2 and 3.
void PopupCommon::Apply(E_Size size, E_Button button) {
    _eSize = size;
    _eButtonCurrent = button;
    SetPopup();
    SetPopupTwoButtonText(_eButtonCurrent);
}

void PopupCommon::SetType(const std::string& text) {
    ClearCallbacks();
    Apply(E_Size::SMALL, E_Button::OK);
    SetText(text);
}

void PopupCommon::SetType(const std::string& text, Callback onOne) {
    ClearCallbacks();
    // Copied here and moved below, so both fields hold the callback. OK still runs it once:
    // OnButton closes through HideImmediately, not through Hide, which is what runs _onClose.
    _onOneButton = onOne;
    _onClose = std::move(onOne);
    Apply(E_Size::SMALL, E_Button::OK);
    SetText(text);
}

void PopupCommon::SetType(const std::string& text, Callback onOne, Callback onClose) {
    ClearCallbacks();
    _onOneButton = std::move(onOne);
    _onClose = std::move(onClose);
    Apply(E_Size::SMALL, E_Button::OK);
    SetText(text);
}

void PopupCommon::SetType(const std::string& text, Callback onLeft, Callback onRight, Callback onClose) {
    ClearCallbacks();
    _onLeftButton = std::move(onLeft);
    _onRightButton = std::move(onRight);
    _onClose = std::move(onClose);
    Apply(E_Size::SMALL, E_Button::CANCEL_OK);
    SetText(text);
}

// The left and right callbacks stay as they were, but the OK set hides their buttons.
PopupCommon* PopupCommon::Set(const std::string& text) {
    SetText(text);
    _onOneButton = nullptr;
    _onClose = nullptr;
    Apply(E_Size::SMALL, E_Button::OK);
    return this;
}

// _onOneButton is not touched: Show has emptied it, so with OK or RETRY the single button just
// closes the box.
PopupCommon* PopupCommon::Set(E_Size size, E_Button button, Callback onLeft, Callback onRight, Callback onClose) {
    _onLeftButton = std::move(onLeft);
    _onRightButton = std::move(onRight);
    _onClose = std::move(onClose);
    Apply(size, button);
    return this;
}

PopupCommon* PopupCommon::SetText(const std::string& text) {
    if (LocalizationText* d = descText.get()) d->SetText(text);
    return this;
}

const std::string& PopupCommon::message() const {
    // Static, so the returned reference stays valid when there is no descText.
    static const std::string none;
    LocalizationText* d = descText.get();
    return d ? d->text() : none;
}

void PopupCommon::ShowError() {
    PopupCommon* box = PopupManager::Instance()->Show<PopupCommon>(E_Resource::PopupCommon);
    if (!box) return;
    // A missing error string gives an empty message.
    box->SetType(LocalString(STRING_NETWORK_ERROR).value_or(""));
}

void PopupCommon::SetPopup() {
    switch (_eSize) {
        case E_Size::LARGE:
            SetActiveIfAlive(smallObject, false);
            SetActiveIfAlive(largeObject, true);
            break;
        case E_Size::SMALL:
            SetActiveIfAlive(smallObject, true);
            SetActiveIfAlive(largeObject, false);
            break;
        default: return;
    }
    // From here only the chosen layout's labelled buttons are switched; the X buttons are left
    // alone, even for NONE.
    const bool large = _eSize == E_Size::LARGE;
    const Ref<ui::Button>& one = large ? buttonLargeOne : buttonSmallOne;
    const Ref<ui::Button>& cancel = large ? buttonLargeCancel : buttonSmallCancel;
    const Ref<ui::Button>& apply = large ? buttonLargeApply : buttonSmallApply;
    switch (_eButtonCurrent) {
        case E_Button::OK:
        case E_Button::RETRY:
            SetActiveIfAlive(one, true);
            SetActiveIfAlive(cancel, false);
            SetActiveIfAlive(apply, false);
            break;
        case E_Button::CANCEL_OK:
        case E_Button::CANCEL_RETRY:
            SetActiveIfAlive(one, false);
            SetActiveIfAlive(cancel, true);
            SetActiveIfAlive(apply, true);
            break;
        case E_Button::NONE:
            SetActiveIfAlive(one, false);
            SetActiveIfAlive(cancel, false);
            SetActiveIfAlive(apply, false);
            break;
        default: return;
    }
}

// Labels the single button too, despite the name; NONE has nothing to label.
void PopupCommon::SetPopupTwoButtonText(E_Button button) {
    const bool large = _eSize == E_Size::LARGE;
    const Ref<LocalizationText>& one = large ? textLargeOne : textSmallOne;
    const Ref<LocalizationText>& left = large ? textLargeCancel : textSmallCancel;
    const Ref<LocalizationText>& right = large ? textLargeApply : textSmallApply;
    switch (button) {
        case E_Button::OK: SetLabel(one, STRING_OK); break;
        case E_Button::RETRY: SetLabel(one, STRING_RETRY); break;
        case E_Button::CANCEL_OK:
            SetLabel(left, STRING_CANCEL);
            SetLabel(right, STRING_OK);
            break;
        case E_Button::CANCEL_RETRY:
            SetLabel(left, STRING_CANCEL);
            SetLabel(right, STRING_RETRY);
            break;
        default: break;
    }
}

void PopupCommon::OnButton(Callback& field) {
    PlaySFX(E_SFX::zib_sfx_button_tap);
    // Taken before closing: a close hook that reopens the box clears the fields, and the callback
    // may itself open the box again with callbacks of its own.
    Callback callback = std::exchange(field, nullptr);
    // TryGet does not make a registry that is gone. The registry skips a box that is not open, yet
    // the callback still runs.
    if (PopupManager* registry = PopupManager::TryGet()) registry->HideImmediately(E_Resource::PopupCommon);
    if (callback) callback();
}

void PopupCommon::OnOneButton() { OnButton(_onOneButton); }
void PopupCommon::OnLeftButton() { OnButton(_onLeftButton); }
void PopupCommon::OnRightButton() { OnButton(_onRightButton); }

}  // namespace mw
