#pragma once
// Quitting the app: the app installs the handler that ends its engine's frame loop, for as long as it
// runs; the game only asks.
#include <functional>

#include "platform/core/Scoped.h"

namespace mw::device {

[[nodiscard]] Scoped<std::function<void()>> InstallQuitHandler(std::function<void()> handler);
// Runs the handler; without one it logs and does nothing (tests, tools).
void RequestQuit();

}  // namespace mw::device
