#pragma once
// A component that records its hooks into a shared list, for order tests.
#include <string>
#include <vector>

#include "platform/engine/Engine.h"

namespace mw::test {

using Events = std::vector<std::string>;

class Recorder : public Component {
public:
    Events* events = nullptr;
    std::string tag = "r";

    void Record(const std::string& what) {
        if (events) events->push_back(tag + "." + what);
    }

protected:
    void Awake() override { Record("Awake"); }
    void OnEnable() override { Record("OnEnable"); }
    void Start() override { Record("Start"); }
    void Update() override { Record("Update"); }
    void LateUpdate() override { Record("LateUpdate"); }
    void OnDisable() override { Record("OnDisable"); }
    void OnDestroy() override { Record("OnDestroy"); }
    void OnApplicationFocus(bool f) override { Record(f ? "Focus(true)" : "Focus(false)"); }
    void OnApplicationPause(bool p) override { Record(p ? "Pause(true)" : "Pause(false)"); }
    void OnApplicationQuit() override { Record("Quit"); }
};

// Adds a Recorder whose events go to `events` from its very first hook.
inline Recorder* AddRecorder(GameObject* go, Events& events, std::string tag) {
    // The fields must be set before Awake, which AddComponent may run at once: a derived type sets
    // them in its constructor.
    struct Tagged : Recorder {
        Tagged(Events* e, std::string t) {
            events = e;
            tag = std::move(t);
        }
    };
    return go->AddComponent<Tagged>(&events, std::move(tag));
}

}  // namespace mw::test
