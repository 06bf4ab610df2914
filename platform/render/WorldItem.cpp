#include "platform/render/WorldItem.h"

#include <algorithm>

namespace mw::render {

namespace {
std::vector<WorldItem*>& Items() {
    static std::vector<WorldItem*> v;
    return v;
}
}  // namespace

void WorldItem::Register(WorldItem* item) {
    auto& v = Items();
    if (std::find(v.begin(), v.end(), item) == v.end()) v.push_back(item);
}

void WorldItem::Unregister(WorldItem* item) {
    auto& v = Items();
    v.erase(std::remove(v.begin(), v.end(), item), v.end());
}

const std::vector<WorldItem*>& WorldItem::All() { return Items(); }

}  // namespace mw::render
