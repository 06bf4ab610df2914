/*
 * Middle leg of a restart: Container::ReconnectRoutine loads this scene alone, and this component
 * then brings the main scene back.
 */
#include "shell/app/Reconnect.h"

#include "platform/engine/Engine.h"
#include "shell/app/Container.h"

namespace mw {

void Reconnect::Start() { StartRoutine(LoadContainer()); }

Routine Reconnect::LoadContainer() {
    co_await WaitForNextFrame{};
    SceneManager::LoadScene(Container::kSceneName, LoadSceneMode::Additive);
}

}  // namespace mw
