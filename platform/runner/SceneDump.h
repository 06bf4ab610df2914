#pragma once
// The scene tree as JSON, for headless runs and tests: per loaded scene its root objects, and per object its
// name, own and hierarchy active flags, layer, world and local position, rectangle size and anchored position
// (interface objects), label text, and children in sibling order.
#include <nlohmann/json.hpp>
#include <string>

namespace mw {
class GameObject;
}

namespace mw::runner {

nlohmann::ordered_json DumpObject(GameObject* go);
nlohmann::ordered_json DumpScenes();
bool WriteDump(const std::string& path);

}  // namespace mw::runner
