/*
 * Writes each share as a pair of files with a common number, a copy of the picture and a text
 * file, and records the pair once both exist.
 */
#include "platform/sdk/ShareSheet.h"

#include "platform/core/Log.h"

namespace mw::sdk {

bool FolderShareSheet::Share(const std::string& imagePath, const std::string& text) {
    std::lock_guard lock(mutex_);
    io::IoStatus s = files_.CreateDirectories(folder_);
    // Without a slash the search gives npos, and npos + 1 wraps to 0, which keeps the whole path
    // as the name.
    std::string name = imagePath.substr(imagePath.find_last_of('/') + 1);
    std::string stem = "share-" + std::to_string(next_);
    Shared shared{io::JoinPath(folder_, stem + "-" + name), io::JoinPath(folder_, stem + ".txt"), text};
    if (s) s = files_.CopyFile(imagePath, shared.imagePath);
    if (s) s = files_.WriteText(shared.textPath, text);
    if (!s) {
        log::Error("share failed: " + s.message);
        return false;
    }
    // Advanced only on success, so a failed share's number is used again.
    ++next_;
    log::Info("shared " + shared.imagePath + " with text \"" + text + "\"");
    shared_.push_back(std::move(shared));
    return true;
}

std::vector<FolderShareSheet::Shared> FolderShareSheet::shared() const {
    std::lock_guard lock(mutex_);
    return shared_;
}

}  // namespace mw::sdk
