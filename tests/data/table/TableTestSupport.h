/*
 * Each scoped helper here swaps a global on construction, keeps what was there and puts it back on
 * destruction, so fake assets or a captured log last no longer than their scope. The test fills
 * the maps through the scoped handle, while code under test reads them through the installed
 * source. Nested scopes must end in reverse order, or a stale source or sink is put back.
 */
#pragma once
// Test helpers for anything that reads data assets: an in-memory asset source installed for one scope,
// and a log capture.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/asset/IAssetSource.h"
#include "platform/core/Log.h"

namespace mw::testing {

class MemoryAssetSource : public IAssetSource {
public:
    std::optional<std::string> GetTextAsset(std::string_view name) override {
        // Counted before the lookup, so a request for a missing asset counts too.
        ++requests[std::string(name)];
        auto it = assets.find(std::string(name));
        if (it == assets.end()) return std::nullopt;
        return it->second;
    }
    std::map<std::string, std::string> assets;
    std::map<std::string, int> requests;
};

// Installs a memory source as the data source while it lives.
class ScopedAssetSource {
public:
    ScopedAssetSource() : source_(std::make_shared<MemoryAssetSource>()), previous_(GetDataAssetSource()) {
        SetDataAssetSource(source_);
    }
    ~ScopedAssetSource() { SetDataAssetSource(previous_); }
    MemoryAssetSource& operator*() { return *source_; }
    MemoryAssetSource* operator->() { return source_.get(); }

private:
    std::shared_ptr<MemoryAssetSource> source_;
    std::shared_ptr<IAssetSource> previous_;
};

class LogCapture {
public:
    LogCapture() {
        // The sink holds this object's address, so the capture must stay in place until its
        // destructor replaces the sink.
        previous_ = log::SetSink([this](const log::Entry& e) { entries.push_back(e); });
    }
    ~LogCapture() { log::SetSink(std::move(previous_)); }
    std::vector<std::string> Errors() const {
        std::vector<std::string> out;
        for (const auto& e : entries) {
            if (e.level == log::Level::Error) out.push_back(e.text);
        }
        return out;
    }
    bool Contains(std::string_view text) const {
        for (const auto& e : entries) {
            if (e.text.find(text) != std::string::npos) return true;
        }
        return false;
    }
    std::vector<log::Entry> entries;

private:
    log::Sink previous_;
};

}  // namespace mw::testing
