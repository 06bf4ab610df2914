#pragma once
// The share sheet (one picture and one text). Linux has none: the stand-in puts a copy of the picture
// and the text in a folder, logs the share and keeps it for tests.
#include <mutex>
#include <string>
#include <vector>

#include "platform/io/Files.h"

namespace mw::sdk {

class ShareSheet {
public:
    virtual ~ShareSheet() = default;
    // false when the picture cannot be read or the copy cannot be written.
    virtual bool Share(const std::string& imagePath, const std::string& text) = 0;
};

class FolderShareSheet : public ShareSheet {
public:
    struct Shared {
        std::string imagePath;  // the copy in the folder
        std::string textPath;
        std::string text;
    };

    explicit FolderShareSheet(std::string folder, io::Files& files = io::DefaultFiles())
        : folder_(std::move(folder)), files_(files) {}

    bool Share(const std::string& imagePath, const std::string& text) override;
    std::vector<Shared> shared() const;

private:
    std::string folder_;
    io::Files& files_;
    mutable std::mutex mutex_;
    std::vector<Shared> shared_;
    int next_ = 1;
};

}  // namespace mw::sdk
