#pragma once
// A display component that is moved and layered (board pieces, effects, room decorations): it keeps
// its transform at hand and sets its depth with SetLocalZ.
#include "shell/DisplayComponent.h"

namespace mw {

class TransformComponent : public DisplayComponent {
public:
    // Caches the transform. Subclasses call it first.
    void PellmoorAwake() override {
        DisplayComponent::PellmoorAwake();
        _trans = transform();
    }

    // The cached transform; fetched and cached on first use when PellmoorAwake has not run yet.
    Transform* cachedTransform() {
        if (!_trans) _trans = transform();
        return _trans;
    }

    // Keeps local x and y, sets local z. Goes through cachedTransform, so it also works on an
    // object whose PellmoorAwake has not run (one that was never active).
    virtual void SetLocalZ(float z) {
        Transform* t = cachedTransform();
        const Vector3& p = t->localPosition();
        t->SetLocalPosition(p.x, p.y, z);
    }

protected:
    // The object's transform; lives exactly as long as the component's object.
    Transform* _trans = nullptr;
};

}  // namespace mw
