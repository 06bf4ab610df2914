#pragma once
// Base of the plain visible parts (screens, panels, list cells, pieces, effects). The engine's
// creation and destruction hooks are sealed here and forwarded to PellmoorAwake and
// PellmoorOnDestroy; an override calls the base hook first.
#include "platform/engine/Engine.h"

namespace mw {

class DisplayComponent : public Component {
public:
    virtual void PellmoorAwake() {}
    virtual void PellmoorOnDestroy() {}
    // Sets the object's own active flag; nothing once the object's destruction has begun.
    virtual void Show();
    virtual void Hide();

    // False once the object's destruction has begun; else whether it is active in the hierarchy.
    bool IsShowInHierachy() const;
    // False once the object's destruction has begun; else the object's own active flag.
    bool IsShowSelf() const;

protected:
    void Awake() final { PellmoorAwake(); }
    void OnDestroy() final { PellmoorOnDestroy(); }
};

}  // namespace mw
