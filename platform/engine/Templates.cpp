/*
 * Maps string ids to factories in one process-wide registry and runs the matching factory on
 * request to build an object tree.
 */
#include "platform/engine/Templates.h"

#include <map>

#include "platform/core/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/StaticState.h"

namespace mw {

namespace {
using Registry = std::map<std::string, TemplateFactory, std::less<>>;
Registry& TheRegistry() {
    // The initialiser runs once, so the reset is registered once. The map is never deleted, which
    // keeps the captured pointer valid; a reset only empties it, and ids can be registered again
    // afterwards.
    static Registry* registry = [] {
        auto* r = new Registry();  // lives for the process
        RegisterStaticReset([r] { r->clear(); });
        return r;
    }();
    return *registry;
}
}  // namespace

void Templates::Register(std::string id, TemplateFactory factory) { TheRegistry()[std::move(id)] = std::move(factory); }

bool Templates::Has(std::string_view id) { return TheRegistry().find(id) != TheRegistry().end(); }

void Templates::Unregister(std::string_view id) {
    auto it = TheRegistry().find(id);
    if (it != TheRegistry().end()) TheRegistry().erase(it);
}

GameObject* Templates::Instantiate(std::string_view id, GameObject* parent) {
    auto it = TheRegistry().find(id);
    // An empty std::function counts as missing, because calling it would throw.
    if (it == TheRegistry().end() || !it->second) {
        log::Error("Templates: no template \"" + std::string(id) + "\"");
        return nullptr;
    }
    // The copy also keeps the callable alive if the factory replaces or unregisters its own id.
    TemplateFactory factory = it->second;  // a factory may register others while it runs
    GameObject* made = factory(parent);
    if (!made) log::Error("Templates: template \"" + std::string(id) + "\" built nothing");
    return made;
}

}  // namespace mw
