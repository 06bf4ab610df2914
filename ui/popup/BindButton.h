#pragma once
// A popup's buttons call its members while the popup lives.
#include "platform/engine/Object.h"
#include "platform/ui/Button.h"

namespace mw {

template <class C>
void Bind(const Ref<ui::Button>& button, C* self, void (C::*handler)()) {
    ui::Button* b = button.get();
    if (!b) return;
    Ref<C> weak(self);
    b->onClick().SubscribeForLifetime([weak, handler] {
        if (C* c = weak.get()) (c->*handler)();
    });
}

}  // namespace mw
