// content_check CONTENT_DIR: checks the shipped tables, level maps and tile sets; prints one line per
// problem ("levels/7.json: Blocks layer 1 ("Block"), cell (3, 5), entry 12: ...") and exits 1 when any.
#include <cstdio>
#include <filesystem>

#include "board/map/ContentCheck.h"
#include "platform/core/Log.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: content_check CONTENT_DIR\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) {
        std::fprintf(stderr, "content_check: %s is not a folder\n", argv[1]);
        return 2;
    }
    mw::log::SetConsoleLevel(mw::log::Level::Error);
    const auto report = mw::CheckContentFolder(dir);
    for (const auto& p : report.problems) std::printf("%s\n", p.ToString().c_str());
    if (!report.ok()) {
        std::printf("content_check: %zu problem(s) in %s\n", report.problems.size(), argv[1]);
        return 1;
    }
    std::printf("content_check: %s is fine (%d levels)\n", argv[1], report.levelCount);
    return 0;
}
