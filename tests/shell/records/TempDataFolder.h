#pragma once
// A fresh persistent data folder for one test: installed as the process's data folder while the
// object lives, then removed with everything in it.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/io/Files.h"

namespace mw::test {

class TempDataFolder {
public:
    TempDataFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "mw-shsvc-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path_ = pattern;
        io::Folders f = io::GetFolders();
        f.persistentData = path_;
        folders_ = io::InstallFolders(f);
    }
    ~TempDataFolder() {
        folders_.Restore();
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    TempDataFolder(const TempDataFolder&) = delete;
    TempDataFolder& operator=(const TempDataFolder&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
    Scoped<io::Folders> folders_;
};

}  // namespace mw::test
