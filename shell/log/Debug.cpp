/*
 * Sends error text to the log and, when one is installed, to a breadcrumb sink, which gets it
 * first. The sink sits in a mutex-guarded shared slot.
 */
#include "shell/log/Debug.h"

#include <memory>
#include <mutex>

#include "platform/core/Log.h"
#include "platform/core/MainThread.h"

namespace mw {

namespace {

std::mutex& SinkMutex() {
    static std::mutex m;
    return m;
}

std::shared_ptr<Debug::Breadcrumbs>& SinkSlot() {
    static auto* slot = new std::shared_ptr<Debug::Breadcrumbs>();  // outlives static destruction
    return *slot;
}

}  // namespace

Scoped<std::shared_ptr<Debug::Breadcrumbs>> Debug::InstallBreadcrumbs(Breadcrumbs sink) {
    MW_ASSERT_MAIN_THREAD();
    // An empty function becomes a null pointer, which RecordCustomException treats as no sink.
    auto shared = sink ? std::make_shared<Breadcrumbs>(std::move(sink)) : nullptr;
    return Scoped<std::shared_ptr<Breadcrumbs>>(SinkSlot(), std::move(shared), SinkMutex());
}

void Debug::RecordCustomException(std::string_view text) {
    // This copy keeps the sink alive during the call even if the slot is changed meanwhile.
    std::shared_ptr<Breadcrumbs> sink;
    {
        std::lock_guard lock(SinkMutex());
        sink = SinkSlot();
    }
    // Called outside the lock: the crash reporter may log on its own.
    if (sink && *sink) (*sink)("RecordCustomException::" + std::string(text));
}

void Debug::LogErrorText(std::string_view text) {
    RecordCustomException(text);
    log::Error(text);
}

}  // namespace mw
