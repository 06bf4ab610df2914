/*
 * Maps each popup value to its template id, filled once from kResourceTable.
 */
#include "ui/popup/ResourceManager.h"

namespace mw {

ResourceManager::ResourceManager() {
    for (const ResourceInfo& info : kResourceTable)
        if (info.base != PopupBase::None) arrResouce[static_cast<std::size_t>(info.value)] = std::string(info.member);
}

const std::string& ResourceManager::Get(E_Resource value) const {
    static const std::string none;
    // PopupManager treats the empty string as having no template.
    if (!IsValidResource(value)) return none;
    return arrResouce[static_cast<std::size_t>(value)];
}

}  // namespace mw
