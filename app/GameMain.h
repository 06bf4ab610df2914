#pragma once
// The whole run of the game from its command line; main() is this with nothing added.
#include <functional>

#include "shell/services/StartupServices.h"

namespace mw {

// The exit code: 0 when the run (and every script line) worked, 1 for a failed start or script line,
// 2 for a bad command line or script. decorate is handed to GameAppOptions::decorateServices.
int RunGame(int argc, char** argv,
            std::function<services::StartupServices(services::StartupServices)> decorate = {});

}  // namespace mw
