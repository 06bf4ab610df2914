#pragma once
// Quitting the app: the engine installs the handler that ends its frame loop; the game only asks.
#include <functional>

namespace mw::device {

void SetQuitHandler(std::function<void()> handler);
// Runs the handler; without one it logs and does nothing (tests, tools).
void RequestQuit();

}  // namespace mw::device
