#pragma once
// Shakes the registered transforms together (the board's colour specials shake the level scene and its
// panels): each step, after the wait, one random offset within the range moves every transform from its
// rest position; the last step puts them all back and runs the completion.
//
// Overlapping shakes share one chain of steps: a Shake while one runs only sets the count again (its
// completion joins the others), and a transform registered again while it shakes keeps the rest position
// of its first registration. So however shakes overlap, the end leaves every object where it was.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Vector.h"
#include "shell/SingletonForSceneObject.h"

namespace mw {

struct ShakeInfo {
    Ref<Transform> transform;
    Vector3 localPosition;  // where it rests
};

class ShakeManager : public SingletonForSceneObject<ShakeManager> {
public:
    void Regist(Transform* transform);
    // count displaced steps, then the restoring one, each after waitSeconds.
    void Shake(int32_t count, float range, float waitSeconds, std::function<void()> completion = {});
    // The next step restores and completes.
    void Stop();

    bool isShaking() const { return _bRunning; }
    const std::vector<ShakeInfo>& registered() const { return _listShakeInfo; }

    void Term() override;

private:
    static Routine ShakeRoutine(Ref<ShakeManager> self);
    void Restore();

    std::vector<ShakeInfo> _listShakeInfo;
    int32_t _nShakeCount = 0;
    float _fRange = 0;
    float _fWait = 0;
    bool _bRunning = false;
    std::vector<std::function<void()>> _completions;
};

}  // namespace mw
