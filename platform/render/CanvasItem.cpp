/*
 * Keeps one program-wide list of canvas items, built on first use, which implementers join and
 * leave through Register and Unregister and renderers read through All.
 */
#include "platform/render/CanvasItem.h"

#include "platform/core/InstanceList.h"

namespace mw::render {

namespace {
InstanceList<CanvasItem>& Items() {
    static InstanceList<CanvasItem> list;
    return list;
}
}  // namespace

void CanvasItem::Register(CanvasItem* item) { Items().Add(item); }

void CanvasItem::Unregister(CanvasItem* item) { Items().Remove(item); }

const std::vector<CanvasItem*>& CanvasItem::All() { return Items().All(); }

}  // namespace mw::render
