/*
 * Checks which thread counts as the main one, and that calls bound to it abort when a worker makes
 * them. Each listed call is first made on a worker inside a death test, whose abort ends a child
 * process, and then on the main thread of the test itself.
 */
#include "platform/core/MainThread.h"

#include <functional>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/device/Quit.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/input/Input.h"
#include "platform/io/Files.h"
#include "platform/tween/Tween.h"

namespace mw {
namespace {

// Joins before returning, so a caller may read what the worker wrote through captured references.
void OnAnotherThread(const std::function<void()>& call) {
    std::thread worker(call);
    worker.join();
}

TEST(MainThread, TheStartingThreadIsTheMainOneAndAWorkerIsNot) {
    EXPECT_TRUE(IsMainThread());
    bool worker = true;
    OnAnotherThread([&] { worker = IsMainThread(); });
    EXPECT_FALSE(worker);
}

TEST(MainThread, MainThreadOnlyCallsFromAWorkerAbortNamingTheCall) {
#if !MW_MAIN_THREAD_CHECKS
    GTEST_SKIP() << "the main-thread checks are off in the plain release build";
#else
    // In this style the child runs the test binary afresh instead of continuing from a bare fork,
    // which suits a test that starts threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Engine engine;
    struct Case {
        const char* what;
        std::function<void()> call;
    };
    const std::vector<Case> cases = {
        {"CreateObject", [] { GameObject::Create("x"); }},
        {"LoadScene", [] { SceneManager::LoadScene("Any"); }},
        {"Instance", [] { tween::TweenRunner::Instance(); }},
        {"PushPointerDown", [] { input::Input::PushPointerDown({1, 1}); }},
        {"InstallFolders", [] { auto f = io::InstallFolders({"/tmp/a", "/tmp/b"}); }},
        {"InstallQuitHandler", [] { auto q = device::InstallQuitHandler([] {}); }},
    };
    for (const Case& c : cases) {
        EXPECT_DEATH(OnAnotherThread(c.call), std::string(c.what) + " is main-thread only") << c.what;
        c.call();  // the same call on the main thread goes through
    }
#endif
}

}  // namespace
}  // namespace mw
