/*
 * Queues raw pointer and key events, then replays them once per frame against the scene's hit
 * targets. The Push calls fill a queue in the engine-owned state, and OnInput drains it, updating
 * the polled flags and calling Down, Move and Up. Those three share the press, click, drag and
 * hover references, which live from a press to its release. Handlers are looked up from the hit
 * object towards the root and called through Send.
 */
#include "platform/input/Input.h"

#include <cmath>

#include "platform/core/MainThread.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/SceneRenderer.h"

namespace mw::input {

namespace {

struct RawEvent {
    enum class Kind { Down, Move, Up, Back } kind;
    Vector2 pos;
};

// The per-frame flags hold from one OnInput to the next, while down and position persist until an
// event changes them.
struct State {
    std::deque<RawEvent> queue;
    bool down = false, pressedThisFrame = false, releasedThisFrame = false, back = false;
    Vector2 position{};
};
// The engine's input state.
struct EngineInput final : EngineSystem {
    State state;
};

State& S() {
    return Engine::Current().Own<EngineInput>().state;
}

// Returns the nearest object, starting with go itself, that has an enabled component of type H.
// Null input or no match gives null, which callers pass on to Send as an empty target.
template <class H>
GameObject* FindHandler(GameObject* go) {
    for (GameObject* o = go; o; o = o->parent())
        for (size_t i = 0; i < o->componentCount(); ++i) {
            Component* c = o->GetComponentAt(i);
            if (c && c->isActiveAndEnabled() && dynamic_cast<H*>(c)) return o;
        }
    return nullptr;
}

// Every enabled handler on the object, over a snapshot (a handler may add or destroy components).
template <class H, class F>
void Send(const Ref<GameObject>& target, F&& call) {
    GameObject* go = target.get();
    if (!go) return;
    std::vector<Ref<Component>> list;
    for (size_t i = 0; i < go->componentCount(); ++i)
        if (Component* c = go->GetComponentAt(i); c && dynamic_cast<H*>(c)) list.emplace_back(c);
    for (auto& ref : list) {
        Component* c = ref.get();
        // Checked right before each call, because an earlier handler in the same list may have
        // disabled or removed this component.
        if (!c || !c->isActiveAndEnabled()) continue;
        call(*dynamic_cast<H*>(c));
    }
}

Vector3 ToWorld(Vector2 p) {
    render::Camera* cam = render::Camera::main();
    // With no main camera, screen pixels serve as world coordinates.
    if (!cam) return {p.x, p.y, 0};
    Vector3 w = cam->ScreenToWorldPoint({p.x, p.y, 0});
    return {w.x, w.y, 0};
}

}  // namespace

bool Input::GetMouseButtonDown(int b) {
    MW_ASSERT_MAIN_THREAD();
    // One pointer is tracked and it counts as button 0; other button numbers read as not pressed.
    return b == 0 && S().pressedThisFrame;
}
bool Input::GetMouseButtonUp(int b) {
    MW_ASSERT_MAIN_THREAD();
    return b == 0 && S().releasedThisFrame;
}
bool Input::GetMouseButton(int b) {
    MW_ASSERT_MAIN_THREAD();
    return b == 0 && S().down;
}
Vector2 Input::mousePosition() {
    MW_ASSERT_MAIN_THREAD();
    return S().position;
}
Vector3 Input::mouseWorldPosition() {
    MW_ASSERT_MAIN_THREAD();
    return ToWorld(S().position);
}
bool Input::backKeyDown() {
    MW_ASSERT_MAIN_THREAD();
    return S().back;
}

void Input::PushPointerDown(Vector2 p) {
    MW_ASSERT_MAIN_THREAD();
    S().queue.push_back({RawEvent::Kind::Down, p});
}
void Input::PushPointerMove(Vector2 p) {
    MW_ASSERT_MAIN_THREAD();
    S().queue.push_back({RawEvent::Kind::Move, p});
}
void Input::PushPointerUp(Vector2 p) {
    MW_ASSERT_MAIN_THREAD();
    S().queue.push_back({RawEvent::Kind::Up, p});
}
void Input::PushBackKey() {
    MW_ASSERT_MAIN_THREAD();
    S().queue.push_back({RawEvent::Kind::Back, {}});
}
void Input::Reset() {
    MW_ASSERT_MAIN_THREAD();
    S() = State{};
}

void InputSystem::OnInput() {
    MW_ASSERT_MAIN_THREAD();
    State& s = S();
    // Cleared before the early return, so the flags drop even in a frame without events. A press
    // and release queued together leave both flags set and down false.
    s.pressedThisFrame = s.releasedThisFrame = s.back = false;
    if (s.queue.empty()) return;
    // Targets as the scene stands now (after last frame's changes).
    hits_.CollectHits();
    while (!s.queue.empty()) {
        RawEvent e = s.queue.front();
        // The event is copied and removed before dispatch, so a handler may push events or call
        // Reset without disturbing the one in hand. Events pushed by a handler are taken by this
        // same loop.
        s.queue.pop_front();
        switch (e.kind) {
            case RawEvent::Kind::Down: Down(e.pos); break;
            case RawEvent::Kind::Move: Move(e.pos); break;
            case RawEvent::Kind::Up: Up(e.pos); break;
            case RawEvent::Kind::Back: s.back = true; break;
        }
    }
}

void InputSystem::Down(Vector2 p) {
    State& s = S();
    if (down_) Up(s.position);  // a lost release: end the old press first
    s.down = true;
    s.pressedThisFrame = true;
    s.position = p;
    const render::HitTarget* hit = hits_.HitAt(p.x, p.y);
    GameObject* go = hit ? hit->object.get() : nullptr;
    data_ = PointerEventData{};
    data_.position = data_.pressPosition = p;
    data_.worldPosition = ToWorld(p);
    data_.hit = go;
    data_.eligibleForClick = true;
    down_ = true;
    // Set before the handlers run, so that the next Move compares against this object and does not
    // send a second enter.
    hover_ = go;
    if (go) Send<PointerEnterHandler>(Ref<GameObject>(FindHandler<PointerEnterHandler>(go)),
                                      [&](PointerEnterHandler& h) { h.OnPointerEnter(data_); });
    GameObject* downObj = go ? FindHandler<PointerDownHandler>(go) : nullptr;
    click_ = go ? FindHandler<PointerClickHandler>(go) : nullptr;
    // The release goes to whoever took the press; a click-only target takes it too.
    press_ = downObj ? downObj : click_.get();
    // Last choice, after a down handler and a click handler: an object that handles just the
    // release still receives it.
    if (!press_ && go) press_ = FindHandler<PointerUpHandler>(go);
    drag_ = go ? FindHandler<DragHandler>(go) : nullptr;
    data_.pressed = press_;
    if (downObj) Send<PointerDownHandler>(Ref<GameObject>(downObj), [&](PointerDownHandler& h) { h.OnPointerDown(data_); });
}

void InputSystem::Move(Vector2 p) {
    State& s = S();
    Vector2 prev = s.position;
    s.position = p;
    // Without a press only the position is tracked, so enter, exit and drag events occur only
    // while the pointer is down.
    if (!down_) return;
    data_.delta = p - prev;
    data_.position = p;
    data_.worldPosition = ToWorld(p);
    const render::HitTarget* hit = hits_.HitAt(p.x, p.y);
    GameObject* go = hit ? hit->object.get() : nullptr;
    data_.hit = go;
    // Hit objects are compared, not their handlers: moving between two children of one handling
    // parent sends that parent an exit and then an enter.
    if (go != hover_.get()) {
        if (GameObject* old = hover_.get())
            Send<PointerExitHandler>(Ref<GameObject>(FindHandler<PointerExitHandler>(old)),
                                     [&](PointerExitHandler& h) { h.OnPointerExit(data_); });
        hover_ = go;
        if (go)
            Send<PointerEnterHandler>(Ref<GameObject>(FindHandler<PointerEnterHandler>(go)),
                                      [&](PointerEnterHandler& h) { h.OnPointerEnter(data_); });
    }
    if (!data_.dragging && drag_) {
        Vector2 moved = p - data_.pressPosition;
        // Distance is measured from the press point, so slow movement adds up over events. A move
        // of (6, 8) has length 10 and starts the drag; (6, 7) is about 9.2 and does not.
        if (std::hypot(moved.x, moved.y) >= kDragThreshold) {
            data_.dragging = true;
            Send<DragHandler>(drag_, [&](DragHandler& h) { h.OnBeginDrag(data_); });
            // When one object takes both press and drag, the press is kept, and a release over the
            // same click handler still clicks after the drag.
            if (press_.get() != drag_.get()) {
                // The drag takes over: the pressed object is released and will not be clicked.
                Send<PointerUpHandler>(press_, [&](PointerUpHandler& h) { h.OnPointerUp(data_); });
                data_.eligibleForClick = false;
                press_.reset();
                click_.reset();
            }
        }
    }
    // Also runs for the event that started the drag, so OnBeginDrag is followed at once by OnDrag.
    if (data_.dragging) Send<DragHandler>(drag_, [&](DragHandler& h) { h.OnDrag(data_); });
}

void InputSystem::Up(Vector2 p) {
    State& s = S();
    if (!down_) return;
    // A release at a new place is first treated as a move, so hover and drag are up to date before
    // the release is delivered.
    if (!(p == s.position)) Move(p);
    s.down = false;
    s.releasedThisFrame = true;
    s.position = p;
    down_ = false;
    data_.position = p;
    data_.worldPosition = ToWorld(p);
    const render::HitTarget* hit = hits_.HitAt(p.x, p.y);
    GameObject* go = hit ? hit->object.get() : nullptr;
    data_.hit = go;
    Ref<GameObject> press = press_, click = click_, drag = drag_;
    // The order is release, click, end of drag, exit. Dragging and click eligibility in data_
    // still describe the press during these calls.
    Send<PointerUpHandler>(press, [&](PointerUpHandler& h) { h.OnPointerUp(data_); });
    GameObject* clickNow = go ? FindHandler<PointerClickHandler>(go) : nullptr;
    // The click handler is looked up again from the object under the release. Pressing a button's
    // icon and releasing on its label still clicks, since both lead to the same parent.
    if (data_.eligibleForClick && click && clickNow == click.get())
        Send<PointerClickHandler>(click, [&](PointerClickHandler& h) { h.OnPointerClick(data_); });
    if (data_.dragging) Send<DragHandler>(drag, [&](DragHandler& h) { h.OnEndDrag(data_); });
    if (GameObject* old = hover_.get())
        Send<PointerExitHandler>(Ref<GameObject>(FindHandler<PointerExitHandler>(old)),
                                 [&](PointerExitHandler& h) { h.OnPointerExit(data_); });
    press_.reset(), click_.reset(), drag_.reset(), hover_.reset();
}

}  // namespace mw::input
