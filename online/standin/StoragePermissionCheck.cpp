/*
 * Approves at once, running any completion before it returns true.
 */
#include "online/standin/StoragePermissionCheck.h"

namespace mw {

bool StoragePermissionCheck::CheckPermissions(std::function<void()> onComplete) {
    if (onComplete) onComplete();
    return true;
}

}  // namespace mw
