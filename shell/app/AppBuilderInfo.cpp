#include "shell/app/AppBuilderInfo.h"

#include <string>
#include <vector>

namespace mw {

namespace {
struct Record {
    std::vector<std::string> ids{"com.mirthwell.game"};
    std::string attributionKey;
};
Record& TheRecord() {
    static auto* r = new Record();
    return *r;
}
}  // namespace

std::string AppBuilderInfo::FirstApplicationId() {
    const auto& ids = TheRecord().ids;
    return ids.empty() ? std::string() : ids.front();
}

const std::string& AppBuilderInfo::attributionKey() { return TheRecord().attributionKey; }

void AppBuilderInfo::SetFromSettings(std::string applicationId, std::string attributionKey) {
    Record& r = TheRecord();
    r.ids = {std::move(applicationId)};
    r.attributionKey = std::move(attributionKey);
}

}  // namespace mw
