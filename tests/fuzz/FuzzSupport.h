#pragma once
// What the fuzz programs share: a silent log, the source tree's folders, and an input cut into pieces.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Log.h"
#include "support/TestPaths.h"

namespace mw::fuzz {

// Logging every refusal would cost more than the code under test; a finding shows in the sanitizer's
// report, not in the log.
inline void SilenceLog() {
    log::SetSink([](const log::Entry&) {});
}

inline std::string SourceDir() { return test::TestSourceDir(); }

inline std::string ReadSourceFile(const std::string& relative) {
    std::ifstream in(SourceDir() + "/" + relative, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::string_view Text(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Inputs holding several files keep them apart with this line; the seeds are readable that way.
inline constexpr std::string_view kSeparator = "\n%%\n";

inline std::vector<std::string_view> SplitInput(std::string_view input, size_t maxPieces = 16) {
    std::vector<std::string_view> pieces;
    while (pieces.size() + 1 < maxPieces) {
        const size_t at = input.find(kSeparator);
        if (at == std::string_view::npos) break;
        pieces.push_back(input.substr(0, at));
        input.remove_prefix(at + kSeparator.size());
    }
    pieces.push_back(input);
    return pieces;
}

// A property the fuzz program checks beyond "no crash": a broken one aborts, so libFuzzer keeps the input.
inline void Require(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "fuzz check failed: %s\n", what);
        std::abort();
    }
}

}  // namespace mw::fuzz
