/*
 * Keeps the registered world items in one process-wide list, built on first use so that
 * registration does not depend on static initialisation order.
 */
#include "platform/render/WorldItem.h"

#include "platform/core/InstanceList.h"

namespace mw::render {

namespace {
InstanceList<WorldItem>& Items() {
    static InstanceList<WorldItem> list;
    return list;
}
}  // namespace

void WorldItem::Register(WorldItem* item) { Items().Add(item); }

void WorldItem::Unregister(WorldItem* item) { Items().Remove(item); }

const std::vector<WorldItem*>& WorldItem::All() { return Items().All(); }

}  // namespace mw::render
