// JSON records read by field name: parse with the nesting limit, read into records of every field kind,
// and a record that read back from what it wrote must be the same record.
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/json/JsonRecord.h"
#include "FuzzSupport.h"

namespace {

// One input takes several separate routes through the JSON layer: parsing into two JSON types,
// reading as a string dictionary, reading into Everything, and reading as a list of Inner. A
// refusal on one route does not stop the others. Only the Everything route checks its result, by
// writing the record, reading that text into a second record and writing again.
struct Inner {
    int32_t id = 0;
    std::string name;
    std::vector<int32_t> counts;
    bool operator==(const Inner&) const = default;
};
MW_JSON_FIELDS(Inner, id, name, counts)

struct Everything {
    bool flag = false;
    int8_t small = 0;
    uint8_t bytes = 0;
    int16_t shortValue = 0;
    uint16_t port = 0;
    int32_t count = 0;
    uint32_t mask = 0;
    int64_t ticks = 0;
    uint64_t size = 0;
    float ratio = 0;
    double seconds = 0;
    std::string text;
    std::optional<std::string> maybe;
    std::optional<int32_t> maybeCount;
    std::vector<std::string> names;
    std::vector<Inner> rows;
    std::vector<std::vector<float>> grid;
    Inner inner;
    mw::json::Json extra;
};
MW_JSON_FIELDS(Everything, flag, small, bytes, shortValue, port, count, mask, ticks, size, ratio, seconds, text,
               maybe, maybeCount, names, rows, grid, inner, extra)

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    mw::fuzz::SilenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace mw;
    const std::string_view text = fuzz::Text(data, size);

    json::Json any;
    if (json::Parse(text, any)) (void)any.dump();
    nlohmann::json plain;
    (void)json::Parse(text, plain);

    std::map<std::string, std::string> dictionary;
    (void)json::ReadDictionary(text, dictionary);

    std::vector<std::string> unknown;
    json::ReadOptions options;
    // Read gets a pointer, so the vector is declared first and outlives the options.
    options.unknownKeys = &unknown;
    Everything first;
    if (json::Read(text, first, options)) {
        // This text is the baseline, not the input, whose spacing or key order may differ from
        // what Write produces.
        const std::string written = json::Write(first);
        Everything second;
        fuzz::Require(static_cast<bool>(json::Read(written, second)), "a written record reads back");
        // Everything has no equality operator, so the two records are compared through their
        // written text.
        fuzz::Require(json::Write(second) == written, "a record reads back as it was written");
    }
    std::vector<Inner> list;
    (void)json::Read(text, list);
    return 0;
}
