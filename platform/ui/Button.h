#pragma once
// A tappable interface part. A click is a release over the pressed button; it fires only while the button
// and the canvas groups above it are interactable. The target graphic darkens while pressed and fades when
// not interactable.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/input/PointerEvents.h"
#include "platform/core/Event.h"
#include "platform/ui/Graphic.h"

namespace mw::ui {

class Button : public Component,
               public input::PointerDownHandler,
               public input::PointerUpHandler,
               public input::PointerClickHandler,
               public input::PointerExitHandler,
               public input::PointerEnterHandler {
public:
    Event<>& onClick() { return onClick_; }
    bool interactable() const { return interactable_; }
    void SetInteractable(bool v);
    // Interactable itself and through every canvas group above it.
    bool IsInteractable() const;
    Graphic* targetGraphic();
    void SetTargetGraphic(Graphic* g) { target_ = g; }

    void OnPointerDown(input::PointerEventData& e) override;
    void OnPointerUp(input::PointerEventData& e) override;
    void OnPointerClick(input::PointerEventData& e) override;
    void OnPointerExit(input::PointerEventData& e) override;
    void OnPointerEnter(input::PointerEventData& e) override;

protected:
    void Awake() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void RefreshTint();

    Event<> onClick_;
    bool interactable_ = true;
    bool pressed_ = false, inside_ = false;
    Ref<Graphic> target_;
};

}  // namespace mw::ui
