/*
 * Keeps the one asset source of the process in a slot behind a mutex, and checks names before they
 * become part of a file path. Setting and getting lock the same mutex, and installing hands it to
 * the scope together with the slot. A getter receives its own shared pointer, so a source replaced
 * meanwhile lives on until that reader lets go.
 */
#include "data/asset/IAssetSource.h"

#include <mutex>
#include <utility>

#include "platform/core/MainThread.h"

namespace mw {
namespace {

std::mutex& SourceMutex() {
    static std::mutex m;
    return m;
}

std::shared_ptr<IAssetSource>& SourceSlot() {
    static std::shared_ptr<IAssetSource> source;
    return source;
}

}  // namespace

void SetDataAssetSource(std::shared_ptr<IAssetSource> source) {
    std::lock_guard lock(SourceMutex());
    SourceSlot() = std::move(source);
}

Scoped<std::shared_ptr<IAssetSource>> InstallDataAssetSource(std::shared_ptr<IAssetSource> source) {
    MW_ASSERT_MAIN_THREAD();
    return Scoped<std::shared_ptr<IAssetSource>>(SourceSlot(), std::move(source), SourceMutex());
}

std::shared_ptr<IAssetSource> GetDataAssetSource() {
    std::lock_guard lock(SourceMutex());
    return SourceSlot();
}

bool IsValidAssetName(std::string_view name) {
    // Names reach file paths: no folder separators, no parent steps, no hidden files, no NUL.
    if (name.empty() || name.size() > 128) return false;
    if (name.front() == '.' || name.front() == ' ') return false;
    // The cast to unsigned lets bytes from 0x80 up pass, so UTF-8 names are not taken for control
    // characters where char is signed.
    for (char c : name) {
        if (c == '/' || c == '\\' || c == '\0' || static_cast<unsigned char>(c) < 0x20 || c == ':') return false;
    }
    return true;
}

}  // namespace mw
