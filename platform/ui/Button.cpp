/*
 * Turns the interactable, pressed and inside flags into one of three tints on the target graphic.
 * Press, release, enter, exit and disable change their flags first and then call RefreshTint,
 * which reads them afresh together with the canvas groups above.
 */
#include "platform/ui/Button.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"

namespace mw::ui {

void Button::Awake() {
    if (!target_) target_ = GetComponent<Graphic>();
    RefreshTint();
}

Graphic* Button::targetGraphic() {
    if (!target_) target_ = GetComponent<Graphic>();
    return target_.get();
}

void Button::SetInteractable(bool v) {
    interactable_ = v;
    // Without this the pressed tint could come back when the button is unlocked again before the
    // release.
    if (!v) pressed_ = false;
    RefreshTint();
}

bool Button::IsInteractable() const { return interactable_ && GroupsAllowInteraction(gameObject()); }

void Button::RefreshTint() {
    Graphic* g = targetGraphic();
    if (!g) return;
    if (!IsInteractable())
        g->SetStateTint({0.78f, 0.78f, 0.78f, 0.5f});
    else if (pressed_ && inside_)
        g->SetStateTint({0.78f, 0.78f, 0.78f, 1});
    else
        g->SetStateTint(render::Color::White());
}

void Button::OnPointerDown(input::PointerEventData&) {
    pressed_ = IsInteractable();
    inside_ = true;
    RefreshTint();
}
void Button::OnPointerUp(input::PointerEventData&) {
    pressed_ = false;
    RefreshTint();
}
void Button::OnPointerEnter(input::PointerEventData&) {
    inside_ = true;
    RefreshTint();
}
void Button::OnPointerExit(input::PointerEventData&) {
    inside_ = false;
    RefreshTint();
}
void Button::OnPointerClick(input::PointerEventData&) {
    // Tested again at the click, so a button locked between press and release stays silent.
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick_.Raise();
}
void Button::OnDisable() {
    pressed_ = inside_ = false;
    RefreshTint();
}
// Groups can change without telling the button.
void Button::LateUpdate() { RefreshTint(); }

}  // namespace mw::ui
