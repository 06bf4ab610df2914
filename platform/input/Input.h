#pragma once
// Pointer and key input. Raw events come from the window or from a script and are queued; the input phase
// of each frame turns them into the polled state below and into pointer events on scene objects:
//   - a press goes to the top-most target under the pointer (interface drawn on top blocks what is below);
//   - the release goes to the object that took the press, wherever the pointer is then;
//   - a click follows when the release is over the same object's click handler and no drag took over;
//   - exit goes to the object the pointer leaves (and, for a touch, to the one it is lifted from);
//   - moving past a few pixels with a drag handler in the pressed chain starts a drag.
// Events go to the first object, from the hit one up through its parents, that handles them.
#include <deque>
#include <functional>

#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/engine/Vector.h"
#include "platform/input/PointerEvents.h"

namespace mw::render {
class SceneRenderer;
}

namespace mw::input {

// The state behind these belongs to the current engine (made with it on first use, ended with it), so
// a press or a queued event never reaches the next engine. Main thread only.
class Input {
public:
    // Polled state of the current frame.
    static bool GetMouseButtonDown(int button = 0);
    static bool GetMouseButtonUp(int button = 0);
    static bool GetMouseButton(int button = 0);
    static Vector2 mousePosition();  // screen pixels, origin bottom left
    static Vector3 mouseWorldPosition();  // on the main camera's plane
    static bool backKeyDown();  // Escape pressed this frame

    // Raw events, handled in the next input phase, in order.
    static void PushPointerDown(Vector2 screen);
    static void PushPointerMove(Vector2 screen);
    static void PushPointerUp(Vector2 screen);
    static void PushBackKey();
    // Drops queued events and the pointer state (tests, scene resets).
    static void Reset();
};

class InputSystem : public EngineSystem {
public:
    explicit InputSystem(render::SceneRenderer& hits) : hits_(hits) {}
    void OnInput() override;

    static constexpr float kDragThreshold = 10;  // pixels

private:
    void Down(Vector2 p);
    void Move(Vector2 p);
    void Up(Vector2 p);

    render::SceneRenderer& hits_;
    PointerEventData data_;
    Ref<GameObject> press_, click_, drag_, hover_;
    bool down_ = false;
};

}  // namespace mw::input
