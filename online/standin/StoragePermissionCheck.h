#pragma once
// The storage-permission check of the main scene. Only old phones must ask for the two external-storage
// permissions; everywhere else, Linux included, nothing is asked and the completion runs at once.
#include <functional>

#include "shell/services/RuntimePermissionCheck.h"

namespace mw {

class StoragePermissionCheck : public services::RuntimePermissionCheck {
public:
    static constexpr const char* STORAGE_PERMISSION1 = "android.permission.READ_EXTERNAL_STORAGE";
    static constexpr const char* STORAGE_PERMISSION2 = "android.permission.WRITE_EXTERNAL_STORAGE";

    bool CheckPermissions(std::function<void()> onComplete) override;
};

}  // namespace mw
