#include "platform/render/CanvasItem.h"

#include <algorithm>

namespace mw::render {

namespace {
std::vector<CanvasItem*>& Items() {
    static std::vector<CanvasItem*> v;
    return v;
}
}  // namespace

void CanvasItem::Register(CanvasItem* item) { Items().push_back(item); }

void CanvasItem::Unregister(CanvasItem* item) {
    auto& v = Items();
    v.erase(std::remove(v.begin(), v.end(), item), v.end());
}

const std::vector<CanvasItem*>& CanvasItem::All() { return Items(); }

}  // namespace mw::render
