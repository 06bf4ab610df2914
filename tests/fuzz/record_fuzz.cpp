// The record files' encoding. The first byte picks the root type; the rest is sealed with that type's
// signature and checksum, so the search reaches the payload reader, and the raw bytes go through the
// seal check as they stand. A record that decodes must encode to the very same bytes.
#include <optional>
#include <string>
#include <vector>

#include "platform/io/RecordCodec.h"
#include "shell/records/SerializableList.h"
#include "shell/timer/TimerManager.h"
#include "FuzzSupport.h"

namespace {

enum class Colour : int32_t { Red = 0, Green = 1 };

struct Slot {
    int32_t id = 0;
    std::optional<std::string> label;
    mw::io::DateTime at;
};
MW_FIELDS(Slot, id, label, at)

struct Save {
    int32_t level = 0;
    float progress = 0;
    bool done = false;
    Colour colour = Colour::Red;
    std::string name;
    std::vector<int32_t> stars;
    std::vector<std::string> tags;
    mw::SerializableList<Slot> slots;
    std::vector<std::vector<int32_t>> grid;
};
MW_FIELDS(Save, level, progress, done, colour, name, stars, tags, slots, grid)

template <class T>
void Decode(std::span<const uint8_t> payload, std::span<const uint8_t> raw) {
    using namespace mw::io;
    T out{};
    (void)DecodeRecord(raw, out);
    Bytes sealed = record_detail::Seal(RecordSignature<T>(), Bytes(payload.begin(), payload.end()));
    T value{};
    if (DecodeRecord(sealed, value) == DecodeStatus::Ok) {
        mw::fuzz::Require(EncodeRecord(value) == sealed, "a decoded record encodes to the same bytes");
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    mw::fuzz::SilenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::span<const uint8_t> raw(data, size);
    const std::span<const uint8_t> payload = raw.subspan(1);
    switch (data[0] % 6) {
        case 0: Decode<mw::SerializableList<mw::TimerItem>>(payload, raw); break;
        case 1: Decode<mw::io::DateTime>(payload, raw); break;
        case 2: Decode<Save>(payload, raw); break;
        case 3: Decode<std::vector<Save>>(payload, raw); break;
        case 4: Decode<std::optional<std::string>>(payload, raw); break;
        default: Decode<std::vector<float>>(payload, raw); break;
    }
    return 0;
}
