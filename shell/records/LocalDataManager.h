#pragma once
// The game's record store: the timers, the owned decorations, the change-set for the server.
#include "shell/records/LocalManagerBase.h"

namespace mw {

class LocalDataManager : public LocalManagerBase<LocalDataManager> {
public:
    LocalDataManager() = default;

protected:
    void SetFolderPath() override { _strSubFolderPath = "data"; }
};

}  // namespace mw
