/*
 * Runs the frame loop and owns the life of objects, components, scenes and routines. RunFrame
 * steps through fixed phases, and hooks run under Guard. Activity is settled top down: flags
 * change across a subtree first, then SyncComponent brings each component in line and calls its
 * hooks. Hooks can change the tree while it is being walked, so loops use snapshots or indices and
 * check liveness again. Destroyed things are marked dead, moved to graveyard lists and freed
 * later.
 */
#include "platform/engine/Engine.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <typeinfo>

#include "platform/core/Log.h"
#include "platform/core/MainThread.h"

namespace mw {
namespace {

// Cleared at the very end of the destructor, so hooks and systems that end there still find the
// engine.
Engine* g_current = nullptr;

// Reads through the pointer, so the memory must still exist; this is why destroyed objects pass
// through the graveyard lists instead of being freed on the spot.
bool Alive(const Object* o) { return o && o->life()->alive; }

std::string TypeName(const Component& c) {
    const char* mangled = typeid(c).name();
    int status = 0;
    // The result is a malloc'ed buffer or null, so it is copied and then released with free. On
    // failure the mangled name is used.
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string out = (status == 0 && demangled) ? demangled : mangled;
    std::free(demangled);
    return out;
}

}  // namespace

const char* PhaseName(Phase phase) {
    switch (phase) {
        case Phase::Input: return "Input";
        case Phase::SceneLoads: return "SceneLoads";
        case Phase::Start: return "Start";
        case Phase::Update: return "Update";
        case Phase::Routines: return "Routines";
        case Phase::Tweens: return "Tweens";
        case Phase::LateUpdate: return "LateUpdate";
        case Phase::Animation: return "Animation";
        case Phase::Draw: return "Draw";
        case Phase::EndOfFrame: return "EndOfFrame";
        case Phase::Destroy: return "Destroy";
    }
    return "?";
}

// ---------------------------------------------------------------------------------------------
// Construction, teardown, access

Engine::Engine() : mainThread_(std::this_thread::get_id()) {
    // Thrown before g_current is touched, so the running engine stays current.
    if (g_current) throw std::logic_error("an engine exists already");
    g_current = this;
    time_.startMonotonic = time_.lastMonotonic = Clock::Current().MonotonicSeconds();
    activeScene_ = NewScene("Untitled");
}

Engine::~Engine() {
    shuttingDown_ = true;
    {
        Busy busy(*this);
        // Hooks may create objects while others go: repeat a few rounds.
        for (int round = 0; round < 16; ++round) {
            // Gathered first, because a hook that creates an object when no loaded scene is left
            // adds a scene to scenes_.
            std::vector<Scene*> all;
            for (auto& s : scenes_) all.push_back(s.get());
            if (persistent_) all.push_back(persistent_.get());
            bool any = false;
            for (Scene* s : all) {
                if (!s->roots_.empty()) {
                    any = true;
                    DestroySceneContents(s);
                }
            }
            if (!any) break;
        }
        // An index and a shared copy, so routines_ may grow while a routine is being stopped.
        for (std::size_t i = 0; i < routines_.size(); ++i) {
            auto st = routines_[i];
            StopRoutineState(*st);
        }
    }
    FlushGraveyard();
    routines_.clear();
    startQueue_.clear();
    destroyQueue_.clear();
    updateList_.clear();
    scenes_.clear();
    persistent_.reset();
    // Destructors run since the first flush may have buried more.
    FlushGraveyard();
    // The handlers of a registered system hold a raw pointer to it, so they go before the systems
    // do.
    for (auto& list : handlers_) list.clear();
    // Last added goes first. Out of the list before it ends: an ending system may still reach a facade
    // whose state is another system, and so add one.
    while (!systems_.empty()) {
        std::unique_ptr<EngineSystem> last = std::move(systems_.back());
        systems_.pop_back();
        std::erase_if(owned_, [&](const auto& entry) { return entry.second == last.get(); });
        last.reset();
    }
    g_current = nullptr;
}

Engine& Engine::Current() {
    if (!g_current) throw std::logic_error("no engine is running");
    return *g_current;
}

Engine* Engine::TryCurrent() noexcept { return g_current; }

double Engine::RealtimeNow() const { return Clock::Current().MonotonicSeconds() - time_.startMonotonic; }

void Engine::LogException(const char* what, const Component* c, const char* message) {
    std::string text = "Exception in ";
    text += what;
    if (c) {
        text += " of ";
        text += TypeName(*c);
        text += " on '";
        text += c->gameObject_ ? c->gameObject_->name() : std::string("?");
        text += "'";
    }
    text += ": ";
    text += message;
    log::Error(text);
}

// Catches everything a hook throws. An exception passing through RunFrame would leave inFrame_
// set, and each later frame would be refused.
template <class F>
void Engine::Guard(const char* what, const Component* c, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        LogException(what, c, e.what());
    } catch (...) {
        LogException(what, c, "unknown exception");
    }
}

void Engine::FlushGraveyard() {
    // Destructors can bury more, so this repeats. The limit stops a chain that keeps feeding
    // itself; what is left waits for the next call.
    for (int round = 0; round < 64; ++round) {
        if (deadObjects_.empty() && deadComponents_.empty() && deadScenes_.empty()) return;
        // Taken into locals, so destructors add to the member lists and not to the vectors being
        // cleared.
        auto objects = std::move(deadObjects_);
        auto components = std::move(deadComponents_);
        auto scenes = std::move(deadScenes_);
        deadObjects_.clear();
        deadComponents_.clear();
        deadScenes_.clear();
        ++busyDepth_;  // destructors that destroy more add to the next round
        // Components go first, while objects of the same batch that their gameObject_ may point to
        // still exist. Scenes go last for the same reason: objects hold scene_.
        components.clear();
        objects.clear();
        scenes.clear();
        --busyDepth_;
    }
}

// ---------------------------------------------------------------------------------------------
// Frame loop

void Engine::Frame() {
    double now = Clock::Current().MonotonicSeconds();
    double dt = now - time_.lastMonotonic;
    // Written as a negation so that NaN becomes 0 too.
    if (!(dt > 0)) dt = 0;
    // With a maximum of 0.1, a stall of 5 s advances the game by 0.1 s; the other 4.9 s are
    // dropped, because lastMonotonic still moves to now.
    if (dt > time_.maximumDeltaTime) dt = time_.maximumDeltaTime;
    time_.lastMonotonic = now;
    RunFrame(dt);
}

void Engine::Frame(double deltaSeconds) {
    // The given delta is not capped. The clock reading still moves on, so a later Frame() without
    // an argument does not count this time again.
    time_.lastMonotonic = Clock::Current().MonotonicSeconds();
    RunFrame(deltaSeconds > 0 ? deltaSeconds : 0);
}

void Engine::RunFrame(double dt) {
    if (inFrame_) {
        log::Error("Engine::Frame called inside a frame; ignored");
        return;
    }
    Busy busy(*this);
    inFrame_ = true;

    TimeState& t = time_;
    ++t.frameCount;
    t.unscaledDeltaTime = dt;
    // At timeScale 0, deltaTime is 0 and time stands still while the unscaled values go on.
    t.deltaTime = dt * t.timeScale;
    t.time += t.deltaTime;
    t.unscaledTime += dt;
    // A running average that takes a fifth of each change: from 0.016, a frame of 0.036 gives
    // 0.016 + 0.020 * 0.2 = 0.020. The first frame seeds it.
    t.smoothDeltaTime = t.frameCount == 1 ? dt : t.smoothDeltaTime + (dt - t.smoothDeltaTime) * 0.2;

    phase_ = Phase::Input;
    RunHandlers(Phase::Input);

    phase_ = Phase::SceneLoads;
    // Loads come before the start phase, so components of a new scene can get Start and their
    // first Update in this same frame.
    ProcessSceneRequests();
    RunHandlers(Phase::SceneLoads);

    phase_ = Phase::Start;
    {
        // The queue is taken out first; a component enabled during a Start joins the new queue and
        // starts next frame.
        auto queue = std::move(startQueue_);
        startQueue_.clear();
        for (auto& ref : queue) {
            Component* c = ref.get();
            if (!c) continue;
            c->startQueued_ = false;
            // A component disabled while it waited stays unstarted, and SyncComponent queues it
            // again when it is next enabled.
            if (c->started_ || !c->enabledState_) continue;
            c->started_ = true;
            Guard("Start", c, [c] { c->Start(); });
        }
    }
    RunHandlers(Phase::Start);

    phase_ = Phase::Update;
    // n is fixed, so components added during the loop wait. Removed ones leave a null slot, which
    // keeps the indices steady until Compact.
    for (std::size_t i = 0, n = updateList_.size(); i < n; ++i) {
        Component* c = updateList_[i];
        // started_ holds back components that were enabled after this frame's start phase.
        if (c && c->started_) Guard("Update", c, [c] { c->Update(); });
    }
    RunHandlers(Phase::Update);

    phase_ = Phase::Routines;
    ResumeRoutinesPhase();
    RunHandlers(Phase::Routines);

    phase_ = Phase::Tweens;
    RunHandlers(Phase::Tweens);

    phase_ = Phase::LateUpdate;
    for (std::size_t i = 0, n = updateList_.size(); i < n; ++i) {
        Component* c = updateList_[i];
        if (c && c->started_) Guard("LateUpdate", c, [c] { c->LateUpdate(); });
    }
    RunHandlers(Phase::LateUpdate);

    phase_ = Phase::Animation;
    RunHandlers(Phase::Animation);

    phase_ = Phase::Draw;
    RunHandlers(Phase::Draw);

    phase_ = Phase::EndOfFrame;
    ResumeEndOfFramePhase();
    RunHandlers(Phase::EndOfFrame);

    phase_ = Phase::Destroy;
    // Objects passed to Destroy stay whole until here, so LateUpdate, drawing and the end-of-frame
    // routines still see them.
    ProcessDestroyQueue();
    RunHandlers(Phase::Destroy);

    Compact();
    inFrame_ = false;
    // A quit asked for inside the frame waits until all phases are done.
    if (quitRequested_ && !quitDelivered_) DeliverQuit();
}

void Engine::RunHandlers(Phase phase) {
    auto& list = handlers_[static_cast<std::size_t>(phase)];
    // The size is read again on each turn, so a handler added to this phase meanwhile runs in the
    // same pass.
    for (std::size_t i = 0; i < list.size(); ++i) {
        // The copy also keeps alive a handler that removes itself while running.
        std::shared_ptr<std::function<void()>> fn = list[i].fn;  // the list may grow meanwhile
        if (!fn) continue;
        try {
            (*fn)();
        } catch (const std::exception& e) {
            std::string what = std::string("a ") + PhaseName(phase) + " handler";
            LogException(what.c_str(), nullptr, e.what());
        } catch (...) {
            std::string what = std::string("a ") + PhaseName(phase) + " handler";
            LogException(what.c_str(), nullptr, "unknown exception");
        }
    }
}

// Closes the gaps left by removals, once the frame's phases no longer walk these lists. Order is
// kept: A, null, C becomes A, C, and C's updateIndex_ goes from 2 to 1.
void Engine::Compact() {
    if (updateHoles_ > 0) {
        std::size_t w = 0;
        for (std::size_t r = 0; r < updateList_.size(); ++r) {
            Component* c = updateList_[r];
            if (!c) continue;
            c->updateIndex_ = static_cast<int32_t>(w);
            updateList_[w++] = c;
        }
        updateList_.resize(w);
        updateHoles_ = 0;
    }
    if (endedRoutines_ > 0) {
        // An ended routine that is still running or has a non-empty stack is kept, and counted
        // again below so that a later Compact tries once more.
        std::erase_if(routines_, [](const std::shared_ptr<detail::RoutineState>& s) {
            return s->ended && s->running == 0 && s->stack.empty();
        });
        endedRoutines_ = 0;
        for (const auto& s : routines_)
            if (s->ended) ++endedRoutines_;
    }
    for (auto& list : handlers_)
        std::erase_if(list, [](const Handler& h) { return !h.fn; });
}

PhaseCallbackId Engine::AddPhaseCallback(Phase phase, std::function<void()> callback) {
    PhaseCallbackId id = nextHandlerId_++;
    handlers_[static_cast<std::size_t>(phase)].push_back(
        Handler{id, std::make_shared<std::function<void()>>(std::move(callback))});
    return id;
}

void Engine::RemovePhaseCallback(PhaseCallbackId id) {
    // The function is reset and the entry left in place, since RunHandlers may be walking the
    // list; Compact erases it. An unknown id changes nothing.
    for (auto& list : handlers_)
        for (auto& h : list)
            if (h.id == id) h.fn.reset();
}

void Engine::RegisterSystem(std::unique_ptr<EngineSystem> system) {
    // The raw pointer stays valid when systems_ grows, because the system itself does not move.
    EngineSystem* s = system.get();
    systems_.push_back(std::move(system));
    AddPhaseCallback(Phase::Input, [s] { s->OnInput(); });
    AddPhaseCallback(Phase::Tweens, [s] { s->OnTweens(); });
    AddPhaseCallback(Phase::Animation, [s] { s->OnAnimation(); });
    AddPhaseCallback(Phase::Draw, [s] { s->OnDraw(); });
    AddPhaseCallback(Phase::EndOfFrame, [s] { s->OnEndOfFrame(); });
}

// ---------------------------------------------------------------------------------------------
// Application events

template <class F>
void Engine::ForEachLiveComponent(F&& f) {
    // Targets are collected before f runs, so hooks cannot disturb the walk. The order is depth
    // first, parents before children; children are pushed in reverse so that the first one is
    // popped first. An inactive object cuts off its whole branch.
    std::vector<Component*> targets;
    std::vector<GameObject*> stack;
    auto visitScene = [&](Scene* s) {
        for (auto it = s->roots_.rbegin(); it != s->roots_.rend(); ++it) stack.push_back(it->get());
        while (!stack.empty()) {
            GameObject* go = stack.back();
            stack.pop_back();
            if (!go->activeInHierarchy_ || go->destroying_) continue;
            for (auto& c : go->components_)
                if (c->awoken_ && !c->destroying_) targets.push_back(c.get());
            for (auto it = go->children_.rbegin(); it != go->children_.rend(); ++it) stack.push_back(it->get());
        }
    };
    for (auto& s : scenes_) visitScene(s.get());
    if (persistent_) visitScene(persistent_.get());
    // An earlier call may have destroyed a later target.
    for (Component* c : targets)
        if (Alive(c) && !c->destroying_) f(c);
}

void Engine::Broadcast(void (Component::*hook)(bool), bool value, const char* what) {
    Busy busy(*this);
    ForEachLiveComponent([&](Component* c) { Guard(what, c, [&] { (c->*hook)(value); }); });
}

void Engine::SetApplicationFocus(bool hasFocus) {
    if (focus_ == hasFocus) return;
    focus_ = hasFocus;
    Broadcast(&Component::OnApplicationFocus, hasFocus, "OnApplicationFocus");
}

void Engine::SetApplicationPause(bool paused) {
    if (paused_ == paused) return;
    paused_ = paused;
    Broadcast(&Component::OnApplicationPause, paused, "OnApplicationPause");
}

void Engine::RequestQuit() {
    quitRequested_ = true;
    // Inside a frame the request just stays noted, and RunFrame delivers it at the end.
    if (!inFrame_ && !quitDelivered_) DeliverQuit();
}

void Engine::DeliverQuit() {
    // Set before the hooks run, so a hook that calls RequestQuit does not start a second round.
    quitDelivered_ = true;
    Busy busy(*this);
    ForEachLiveComponent([&](Component* c) { Guard("OnApplicationQuit", c, [c] { c->OnApplicationQuit(); }); });
}

// Walks the whole tree, so inactive objects and those waiting in the destroy queue count too.
std::size_t Engine::objectCount() const {
    std::size_t n = 0;
    std::vector<const GameObject*> stack;
    auto count = [&](const Scene* s) {
        for (auto& r : s->roots_) stack.push_back(r.get());
        while (!stack.empty()) {
            const GameObject* go = stack.back();
            stack.pop_back();
            ++n;
            for (auto& c : go->children_) stack.push_back(c.get());
        }
    };
    for (auto& s : scenes_) count(s.get());
    if (persistent_) count(persistent_.get());
    return n;
}

std::size_t Engine::routineCount() const {
    std::size_t n = 0;
    for (const auto& s : routines_)
        if (!s->ended) ++n;
    return n;
}

// ---------------------------------------------------------------------------------------------
// Objects, components, activation

GameObject* Engine::CreateObject(std::string name, GameObject* parent) {
    MW_ASSERT_MAIN_THREAD();
    std::unique_ptr<GameObject> owned(new GameObject(std::move(name)));
    GameObject* go = owned.get();
    if (parent && !Alive(parent)) {
        log::Error("GameObject::Create: the parent is destroyed; the object becomes a root");
        parent = nullptr;
    }
    if (parent) {
        go->parent_ = parent;
        go->scene_ = parent->scene_;
        // Taken over directly; AttachComponent later syncs each component against this flag.
        go->activeInHierarchy_ = parent->activeInHierarchy_;
        parent->children_.push_back(std::move(owned));
    } else {
        // While a builder runs, new roots go to the scene being built, so an additive load does
        // not mix its objects into the active scene.
        Scene* s = buildingScene_ ? buildingScene_ : ActiveSceneOrCreate();
        go->scene_ = s;
        s->roots_.push_back(std::move(owned));
    }
    return go;
}

void Engine::AttachComponent(GameObject* go, std::unique_ptr<Component> component) {
    MW_ASSERT_MAIN_THREAD();
    Busy busy(*this);
    Component* c = component.get();
    if (!Alive(go) || go->destroying_) {
        log::Error("AddComponent on an object that is destroyed or being destroyed; nothing added");
        c->MarkDestroyed();
        // Buried and not freed here, so a pointer the caller took before handing the component
        // over can still be read until the graveyard is flushed.
        deadComponents_.push_back(std::move(component));
        return;
    }
    c->gameObject_ = go;
    go->components_.push_back(std::move(component));
    SyncComponent(c);
}

void Engine::SetActive(GameObject* go, bool value) {
    if (!Alive(go) || go->destroying_ || go->activeSelf_ == value) return;
    Busy busy(*this);
    go->activeSelf_ = value;
    RefreshActivation(go);
}

void Engine::SetParent(GameObject* go, GameObject* parent) {
    if (!Alive(go) || go->destroying_ || go->parent_ == parent) return;
    // A parent placed below its own child would cut both off from the roots and leave them owning
    // each other.
    if (parent && (!Alive(parent) || parent == go || parent->IsChildOf(go))) {
        log::Error("SetParent: '" + go->name_ + "' cannot go below a destroyed object, itself or its own descendant");
        return;
    }
    Busy busy(*this);
    auto& from = go->Siblings();
    auto it = std::find_if(from.begin(), from.end(), [go](const auto& p) { return p.get() == go; });
    // Ownership moves to a local before the erase, so the object outlives its old slot.
    std::unique_ptr<GameObject> owned = std::move(*it);
    from.erase(it);
    Scene* oldScene = go->scene_;
    if (parent) {
        go->parent_ = parent;
        parent->children_.push_back(std::move(owned));
        if (parent->scene_ != oldScene) SetSceneRecursive(go, parent->scene_);
    } else {
        go->parent_ = nullptr;
        // An object without a parent becomes a root of the scene it was already in.
        oldScene->roots_.push_back(std::move(owned));
    }
    go->transform_.MarkChanged();
    RefreshActivation(go);
    // Moving from a scene under construction to a finished one may change no activity flag, so
    // RefreshActivation would pass it by. Its held-back Awake and OnEnable are delivered here.
    if (oldScene && oldScene->building_ && go->scene_ && !go->scene_->building_) ActivateSubtree(go);
}

void Engine::SetSceneRecursive(GameObject* go, Scene* scene) {
    go->scene_ = scene;
    for (auto& c : go->children_) SetSceneRecursive(c.get(), scene);
}

void Engine::RefreshActivation(GameObject* top) {
    // All flags in the subtree are set before the first hook runs, so hooks see a consistent
    // state. Refs are kept because a hook may destroy an object further down the list.
    std::vector<Ref<GameObject>> changed;
    CollectFlagChanges(top, changed);
    for (auto& ref : changed)
        if (GameObject* o = ref.get()) SyncObject(o);
}

void Engine::CollectFlagChanges(GameObject* go, std::vector<Ref<GameObject>>& changed) {
    bool now = go->activeSelf_ && (go->parent_ ? go->parent_->activeInHierarchy_ : true);
    // No change here means none below, so the branch is skipped. A child with activeSelf_ false
    // stays inactive whatever its parent does.
    if (now == go->activeInHierarchy_) return;
    go->activeInHierarchy_ = now;
    changed.emplace_back(go);
    for (auto& child : go->children_) CollectFlagChanges(child.get(), changed);
}

void Engine::SyncObject(GameObject* go) {
    // A snapshot, since hooks can add or remove components; each is checked again before its turn.
    std::vector<Component*> comps;
    comps.reserve(go->components_.size());
    for (auto& c : go->components_) comps.push_back(c.get());
    for (Component* c : comps)
        if (Alive(c) && c->gameObject_ == go) SyncComponent(c);
}

// Brings a component to the state its flags ask for, and calls no hook when nothing changed. Each
// flag is set before its hook runs, so a nested call from inside the hook sees the new state and
// does not deliver the same hook twice.
void Engine::SyncComponent(Component* c) {
    if (c->destroying_) return;
    GameObject* go = c->gameObject_;
    // Routines stop when the object goes inactive. Disabling just the component leaves them
    // running.
    if (!go->activeInHierarchy_ && c->routineCount_ > 0) StopRoutinesOf(c, false);
    auto canRun = [go] {
        // While the scene is being built nothing awakes; LoadNow activates the roots once the
        // builder is done.
        return go->activeInHierarchy_ && !go->destroying_ && !(go->scene_ && go->scene_->building_);
    };
    bool active = canRun();
    if (active && !c->awoken_) {
        c->awoken_ = true;
        Guard("Awake", c, [c] { c->Awake(); });
        // Awake may have destroyed the component or deactivated its object, so both are looked at
        // again.
        if (!Alive(c) || c->destroying_) return;
        active = canRun();
    }
    bool want = active && c->enabled_;
    if (want && !c->enabledState_) {
        c->enabledState_ = true;
        AddToUpdate(c);
        if (!c->started_ && !c->startQueued_) {
            c->startQueued_ = true;
            startQueue_.emplace_back(c);
        }
        Guard("OnEnable", c, [c] { c->OnEnable(); });
    } else if (!want && c->enabledState_) {
        c->enabledState_ = false;
        RemoveFromUpdate(c);
        Guard("OnDisable", c, [c] { c->OnDisable(); });
    }
}

void Engine::SetComponentEnabled(Component* c, bool value) {
    if (c->enabled_ == value) return;
    c->enabled_ = value;
    // Not attached yet: the flag is kept, and the sync in AttachComponent acts on it.
    if (!c->gameObject_) return;
    Busy busy(*this);
    SyncComponent(c);
}

void Engine::AddToUpdate(Component* c) {
    if (c->updateIndex_ >= 0) return;
    c->updateIndex_ = static_cast<int32_t>(updateList_.size());
    updateList_.push_back(c);
}

void Engine::RemoveFromUpdate(Component* c) {
    if (c->updateIndex_ < 0) return;
    // Erasing would shift later entries under a running phase loop and make their updateIndex_
    // wrong, so the slot is emptied and counted for Compact.
    updateList_[static_cast<std::size_t>(c->updateIndex_)] = nullptr;
    c->updateIndex_ = -1;
    ++updateHoles_;
}

// ---------------------------------------------------------------------------------------------
// Destruction

void Engine::DestroyDeferred(GameObject* go) {
    if (!Alive(go) || go->destroying_ || go->destroyPending_) return;
    // Keeps a second Destroy from queueing the object again. The Ref in the queue covers an
    // immediate destruction that comes first.
    go->destroyPending_ = true;
    destroyQueue_.push_back(PendingDestroy{Ref<GameObject>(go), {}});
}

void Engine::DestroyDeferred(Component* c) {
    if (!Alive(c) || c->destroying_ || c->destroyPending_) return;
    c->destroyPending_ = true;
    destroyQueue_.push_back(PendingDestroy{{}, Ref<Component>(c)});
}

void Engine::ProcessDestroyQueue() {
    // Hooks that destroy more are served in this same phase, for up to 64 rounds; the rest stays
    // queued for the next frame.
    for (int round = 0; round < 64 && !destroyQueue_.empty(); ++round) {
        auto queue = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto& p : queue) {
            if (GameObject* go = p.object.get())
                DestroyObjectNow(go);
            else if (Component* c = p.component.get())
                DestroyComponentNow(c);
        }
    }
}

void Engine::DestroyObjectNow(GameObject* go) {
    if (!Alive(go) || go->destroying_) return;
    Busy busy(*this);
    // Hooks run for the whole tree before the object leaves its owner's list. Descendants stay
    // owned by it and are freed along with it.
    DestroyTree(go);
    auto& from = go->Siblings();
    // Searched after the hooks, which may have changed the sibling list.
    auto it = std::find_if(from.begin(), from.end(), [go](const auto& p) { return p.get() == go; });
    if (it != from.end()) {
        deadObjects_.push_back(std::move(*it));
        from.erase(it);
    }
}

void Engine::DestroyTree(GameObject* go) {
    // Set first, so AttachComponent, SetActive and SetParent refuse this object while its hooks
    // run.
    go->destroying_ = true;
    // Children first (hooks may add or move children: repeat until none is left to do).
    for (bool again = true; again;) {
        again = false;
        // By index, since a hook may add children. Finished ones stay in the list, and the outer
        // loop ends after a pass that finds none left to do.
        for (std::size_t i = 0; i < go->children_.size(); ++i) {
            GameObject* child = go->children_[i].get();
            if (child->destroying_) continue;
            DestroyTree(child);
            again = true;
        }
    }
    for (bool again = true; again;) {
        again = false;
        std::vector<Component*> comps;
        for (auto& c : go->components_)
            if (!c->destroying_) comps.push_back(c.get());
        for (Component* c : comps) {
            if (!Alive(c) || c->destroying_ || c->gameObject_ != go) continue;
            RunComponentTeardown(c);
            again = true;
        }
    }
    // Marked last, so the hooks of its children and components still find it alive.
    go->MarkDestroyed();
}

void Engine::RunComponentTeardown(Component* c) {
    c->destroying_ = true;
    if (c->routineCount_ > 0) StopRoutinesOf(c, true);
    if (c->enabledState_) {
        c->enabledState_ = false;
        // Off the update list before the hooks, so the phase loops no longer meet it.
        RemoveFromUpdate(c);
        Guard("OnDisable", c, [c] { c->OnDisable(); });
    }
    if (c->awoken_) Guard("OnDestroy", c, [c] { c->OnDestroy(); });
    c->MarkDestroyed();
}

void Engine::DestroyComponentNow(Component* c) {
    if (!Alive(c) || c->destroying_) return;
    Busy busy(*this);
    RunComponentTeardown(c);
    GameObject* go = c->gameObject_;
    auto& comps = go->components_;
    auto it = std::find_if(comps.begin(), comps.end(), [c](const auto& p) { return p.get() == c; });
    if (it != comps.end()) {
        // A component may be destroying itself from one of its own methods, so it is buried and
        // not freed here.
        deadComponents_.push_back(std::move(*it));
        comps.erase(it);
    }
}

// Null is ignored even when no engine runs; otherwise a missing engine throws. The object goes in
// the destroy phase.
void Destroy(GameObject* object) {
    if (object) Engine::Current().DestroyDeferred(object);
}
void Destroy(Component* component) {
    if (component) Engine::Current().DestroyDeferred(component);
}
// By the time this returns, the hooks have run and the object counts as dead, though its memory
// may wait in the graveyard.
void DestroyImmediate(GameObject* object) {
    if (object) Engine::Current().DestroyObjectNow(object);
}
void DestroyImmediate(Component* component) {
    if (component) Engine::Current().DestroyComponentNow(component);
}

// ---------------------------------------------------------------------------------------------
// Scenes

Scene* Engine::NewScene(std::string name) {
    std::unique_ptr<Scene> s(new Scene(std::move(name), nextSceneHandle_++));
    Scene* raw = s.get();
    scenes_.push_back(std::move(s));
    return raw;
}

Scene* Engine::ActiveSceneOrCreate() {
    // Unloading the last loaded scene leaves no active one, so the next new root object brings one
    // into being.
    if (!activeScene_) activeScene_ = NewScene("Untitled");
    return activeScene_;
}

Scene* Engine::PersistentScene() {
    if (!persistent_) {
        persistent_.reset(new Scene("DontDestroyOnLoad", nextSceneHandle_++));
        persistent_->persistent_ = true;
    }
    return persistent_.get();
}

void Engine::ProcessSceneRequests() {
    // A request made by a builder or hook during this loop goes to the emptied list and waits for
    // the next frame.
    auto requests = std::move(sceneRequests_);
    sceneRequests_.clear();
    for (const auto& r : requests) {
        if (r.kind == SceneRequest::Kind::Load)
            LoadNow(r);
        else
            UnloadNow(r);
        // Set after a failed request too, so code waiting on the operation goes on.
        r.operation->isDone = true;
    }
}

void Engine::LoadNow(const SceneRequest& request) {
    auto it = builders_.find(request.name);
    if (it == builders_.end()) {
        log::Error("LoadScene: no scene is registered as '" + request.name + "'");
        return;
    }
    // A copy, so the builder being run does not depend on its entry in builders_.
    SceneBuilder builder = it->second;
    Busy busy(*this);
    Scene* scene = NewScene(request.name);
    if (request.mode == LoadSceneMode::Single) {
        // Made active before the old scenes go, so objects created by their OnDestroy hooks land
        // in the new scene.
        activeScene_ = scene;
        // The persistent scene is not in scenes_, so its objects survive. The list is gathered
        // first because RemoveScene erases from scenes_.
        std::vector<Scene*> old;
        for (auto& s : scenes_)
            if (s.get() != scene) old.push_back(s.get());
        for (Scene* s : old) {
            DestroySceneContents(s);
            RemoveScene(s);
        }
    }
    Scene* previousBuilding = buildingScene_;
    buildingScene_ = scene;
    scene->building_ = true;
    try {
        if (builder) builder(*scene);
    } catch (const std::exception& e) {
        // What the builder made before it threw is kept and activated below.
        log::Error("Exception in the builder of scene '" + request.name + "': " + e.what());
    } catch (...) {
        log::Error("Exception in the builder of scene '" + request.name + "': unknown exception");
    }
    // Cleared before activation, since SyncComponent runs no Awake while it is set.
    scene->building_ = false;
    buildingScene_ = previousBuilding;
    std::vector<GameObject*> roots;
    for (auto& r : scene->roots_) roots.push_back(r.get());
    // A hook of an earlier root may have destroyed this one or moved it elsewhere.
    for (GameObject* r : roots)
        if (Alive(r) && r->scene_ == scene) ActivateSubtree(r);
}

void Engine::UnloadNow(const SceneRequest& request) {
    for (auto& s : scenes_) {
        if (s->loaded_ && s->name_ == request.name) {
            Busy busy(*this);
            Scene* scene = s.get();
            DestroySceneContents(scene);
            RemoveScene(scene);
            // RemoveScene has erased from scenes_, so the loop's iterator must not be used again.
            return;
        }
    }
    log::Error("UnloadScene: scene '" + request.name + "' is not loaded (ignored)");
}

// Parents wake before their children. Inactive branches are passed over; their components get
// Awake when the branch is first activated.
void Engine::ActivateSubtree(GameObject* go) {
    if (!Alive(go) || !go->activeInHierarchy_ || go->destroying_) return;
    SyncObject(go);
    std::vector<GameObject*> children;
    for (auto& c : go->children_) children.push_back(c.get());
    for (GameObject* c : children)
        if (Alive(c) && c->parent_ == go) ActivateSubtree(c);
}

void Engine::DestroySceneContents(Scene* scene) {
    Busy busy(*this);
    // Cleared before hooks run, so UnloadNow and the search for a new active scene no longer pick
    // this one.
    scene->loaded_ = false;
    if (activeScene_ == scene) {
        activeScene_ = nullptr;
        for (auto& s : scenes_)
            if (s.get() != scene && s->loaded_) {
                activeScene_ = s.get();
                break;
            }
    }
    // The search starts from the front again after each object, since hooks may add or move roots.
    for (;;) {
        GameObject* next = nullptr;
        for (auto& r : scene->roots_)
            if (!r->destroying_) {
                next = r.get();
                break;
            }
        if (!next) break;
        DestroyObjectNow(next);
    }
}

void Engine::RemoveScene(Scene* scene) {
    auto it = std::find_if(scenes_.begin(), scenes_.end(), [scene](const auto& p) { return p.get() == scene; });
    if (it == scenes_.end()) return;
    if (activeScene_ == scene) activeScene_ = nullptr;
    // Buried, so the scene_ pointers of dead objects in the same batch stay valid until those
    // objects are freed.
    deadScenes_.push_back(std::move(*it));
    scenes_.erase(it);
}

}  // namespace mw
