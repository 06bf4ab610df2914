#pragma once
// The store of outgoing server requests, one file per request kind, kept until they are answered.
#include "shell/records/LocalManagerBase.h"

namespace mw {

class LocalPacketManager : public LocalManagerBase<LocalPacketManager> {
public:
    LocalPacketManager() = default;

protected:
    void SetFolderPath() override { _strSubFolderPath = "packet"; }
};

}  // namespace mw
