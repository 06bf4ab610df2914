#pragma once
// The component of the restart scene "Reconnect": one frame after it starts it loads the main scene
// "Container" again (additively; the new container unloads this scene once it runs).
#include "platform/engine/Component.h"

namespace mw {

class Reconnect : public Component {
protected:
    void Start() override;

private:
    Routine LoadContainer();
};

}  // namespace mw
