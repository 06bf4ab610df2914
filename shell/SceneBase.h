#pragma once
// The component singleton at the root of a scene part (the level scene, the lobby): shown and hidden
// by its own active flag.
#include "shell/SingletonForSceneObject.h"

namespace mw {

template <class T>
class SceneBase : public SingletonForSceneObject<T> {
public:
    void PellmoorAwake() override { SingletonForSceneObject<T>::PellmoorAwake(); }

    // Activates the root when its own flag is off; otherwise nothing.
    virtual void Show() {
        GameObject* go = this->gameObject();
        if (go && !go->isBeingDestroyed() && !go->activeSelf()) go->SetActive(true);
    }
    // Deactivates the root when its own flag is on; otherwise nothing.
    virtual void Hide() {
        GameObject* go = this->gameObject();
        if (go && !go->isBeingDestroyed() && go->activeSelf()) go->SetActive(false);
    }
};

}  // namespace mw
