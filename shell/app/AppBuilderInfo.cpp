/*
 * Holds the build record in one object that is made at first use and never destroyed. The getters
 * read it, and InstallFromSettings puts a new record in its place through a Scoped.
 */
#include "shell/app/AppBuilderInfo.h"

#include <string>
#include <vector>

#include "platform/core/MainThread.h"

namespace mw {

namespace {
using Record = AppBuilderInfo::Record;
Record& TheRecord() {
    static auto* r = new Record();
    return *r;
}
}  // namespace

const std::vector<std::string>& AppBuilderInfo::bundleIdentifierList() { return TheRecord().ids; }

std::string AppBuilderInfo::FirstApplicationId() {
    const auto& ids = bundleIdentifierList();
    // Calling front() on an empty list is undefined, so no ids gives an empty string.
    return ids.empty() ? std::string() : ids.front();
}

const std::string& AppBuilderInfo::attributionKey() { return TheRecord().attributionKey; }

Scoped<Record> AppBuilderInfo::InstallFromSettings(std::string applicationId, std::string attributionKey) {
    MW_ASSERT_MAIN_THREAD();
    Record r;
    r.ids = {std::move(applicationId)};
    r.attributionKey = std::move(attributionKey);
    return Scoped<Record>(TheRecord(), std::move(r));
}

}  // namespace mw
