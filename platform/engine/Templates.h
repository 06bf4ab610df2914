#pragma once
// Templates: named factories that build a fresh object tree (there is no editor to save one).
// A factory builds its root switched off and returns it; whoever instantiates places the copy and
// switches it on when it is to show, so the components' creation hooks run on a complete tree.
// Main thread only. The registrations are cleared by mw::ResetStaticState().
#include <functional>
#include <string>
#include <string_view>

namespace mw {

class GameObject;

using TemplateFactory = std::function<GameObject*(GameObject* parent)>;

class Templates {
public:
    // Adds or replaces a factory.
    static void Register(std::string id, TemplateFactory factory);
    static bool Has(std::string_view id);
    static void Unregister(std::string_view id);
    // A fresh copy under `parent` (a root when null). An unknown id, or a factory that gives
    // nothing, is logged and gives null.
    static GameObject* Instantiate(std::string_view id, GameObject* parent = nullptr);
};

}  // namespace mw
