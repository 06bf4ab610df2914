#pragma once
// The main scene's runtime-permission check, as the container calls it. The check itself sits above the
// shell (it asks the platform and shows native messages); the container holds it by this base.
#include <functional>

#include "platform/engine/Component.h"

namespace mw::services {

class RuntimePermissionCheck : public Component {
public:
    // Runs onComplete once every permission the game needs is granted: within the call when nothing has
    // to be asked (the result is then true), else on a later frame.
    virtual bool CheckPermissions(std::function<void()> onComplete) = 0;
};

}  // namespace mw::services
