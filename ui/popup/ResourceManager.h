#pragma once
// The template bank of the popups: one template id per E_Resource value, at the index of the
// value. Filled with the popups' own template ids (the member names); the six shared objects that
// are placed in the scene by other means have none.
#include <array>
#include <string>

#include "shell/SingletonForSceneObject.h"
#include "ui/popup/E_Resource.h"

namespace mw {

class ResourceManager : public SingletonForSceneObject<ResourceManager> {
public:
    ResourceManager();

    std::array<std::string, kResourceCount> arrResouce;

    // The value's template id; empty for a value outside the enumeration or without a template.
    const std::string& Get(E_Resource value) const;
};

}  // namespace mw
