#pragma once
// The main thread: the one that started the process. The engine, the scenes, the objects, the
// singletons and the installed services belong to it; worker threads (HTTP, file writers) hand their
// results over through the main-thread queue.
//
// MW_ASSERT_MAIN_THREAD() at the top of a main-thread-only call aborts, naming the call, when another
// thread makes it. It checks in debug builds and in the sanitizer build (MW_SANITIZE_BUILD), and is
// nothing in the plain release build.
#include <thread>

#if !defined(NDEBUG) || defined(MW_SANITIZE_BUILD)
#define MW_MAIN_THREAD_CHECKS 1
#else
#define MW_MAIN_THREAD_CHECKS 0
#endif

namespace mw {

bool IsMainThread() noexcept;
std::thread::id MainThreadId() noexcept;

namespace detail {
// Prints where the call came from and which thread made it, then aborts.
[[noreturn]] void MainThreadViolation(const char* function, const char* file, int line) noexcept;
}  // namespace detail

}  // namespace mw

#if MW_MAIN_THREAD_CHECKS
#define MW_ASSERT_MAIN_THREAD()                                                                \
    do {                                                                                       \
        if (!::mw::IsMainThread()) ::mw::detail::MainThreadViolation(__func__, __FILE__, __LINE__); \
    } while (false)
#else
#define MW_ASSERT_MAIN_THREAD() ((void)0)
#endif
