/*
 * Loads the listed scenes one by one and empties the list, so calling again without new entries
 * does nothing.
 */
#include "shell/app/SceneLoader.h"

#include "platform/engine/Engine.h"

namespace mw {

void SceneLoader::LoadAll() {
    if (_arrScene.empty()) return;
    for (_nLoadIndex = 0; _nLoadIndex < static_cast<int32_t>(_arrScene.size()); ++_nLoadIndex)
        SceneManager::LoadScene(_arrScene[static_cast<std::size_t>(_nLoadIndex)], LoadSceneMode::Additive);
    _arrScene.clear();
}

}  // namespace mw
