#pragma once
// A tracing wrapper around a service set: every slot's service is wrapped in a decorator of its
// interface that adds "Service.Call" to the trace, then forwards the call (so calls made from within a
// callback follow their caller's entry). Empty slots stay empty; the restart's player factory is wrapped
// too, so a fresh player is traced like the first.
#include <memory>

#include "shell/services/StartupServices.h"
#include "support/services/CallTrace.h"

namespace mw::test {

services::StartupServices Traced(services::StartupServices inner, std::shared_ptr<CallTrace> trace);

}  // namespace mw::test
