/*
 * Implements the parts of the codec that do not depend on the stored type: the checksum, the
 * little-endian primitives of Writer and Reader, and the envelope around a payload. For encoding,
 * the header's templates fill a Writer and pass its bytes to Seal. For decoding, Unseal verifies
 * the envelope first and yields a view of the payload, which a separate Reader then walks.
 */
#include "platform/io/RecordCodec.h"

#include <array>
#include <cstring>

namespace mw::io {

const char* DecodeStatusName(DecodeStatus status) {
    switch (status) {
        case DecodeStatus::Ok: return "ok";
        case DecodeStatus::Empty: return "empty";
        case DecodeStatus::Damaged: return "damaged";
        case DecodeStatus::WrongType: return "wrong type";
    }
    return "?";
}

namespace {

// Entry i is byte i after eight steps of the reflected CRC-32. For i = 128, seven shifts leave 1,
// and the eighth step gives 0xEDB88320.
constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}
constexpr auto kCrcTable = MakeCrcTable();

constexpr std::uint8_t kMagic[4] = {'M', 'W', 'R', 'C'};
constexpr std::uint16_t kVersion = 1;

}  // namespace

// Inverting on entry and exit lets calls be chained: Crc32(b, Crc32(a)) equals the checksum of a
// followed by b.
std::uint32_t Crc32(std::span<const std::uint8_t> data, std::uint32_t crc) {
    crc = ~crc;
    for (std::uint8_t b : data) crc = kCrcTable[(crc ^ b) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

namespace record_detail {

// Low byte first whatever the host's byte order: 0x1234 is written as 34 12.
void Writer::U16(std::uint16_t v) {
    U8(static_cast<std::uint8_t>(v));
    U8(static_cast<std::uint8_t>(v >> 8));
}

void Writer::U32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) U8(static_cast<std::uint8_t>(v >> (8 * i)));
}

void Writer::U64(std::uint64_t v) {
    for (int i = 0; i < 8; ++i) U8(static_cast<std::uint8_t>(v >> (8 * i)));
}

void Writer::Str32(std::string_view s) {
    U32(static_cast<std::uint32_t>(s.size()));
    out_.insert(out_.end(), s.begin(), s.end());
}

void Writer::Str16(std::string_view s) {
    // Names are ours (type and field names), never near the limit.
    U16(static_cast<std::uint16_t>(s.size()));
    out_.insert(out_.end(), s.begin(), s.end());
}

bool Reader::U8(std::uint8_t& v) {
    if (pos_ >= in_.size()) return false;
    v = in_[pos_++];
    return true;
}

bool Reader::U16(std::uint16_t& v) {
    if (Remaining() < 2) return false;
    v = static_cast<std::uint16_t>(in_[pos_] | (in_[pos_ + 1] << 8));
    pos_ += 2;
    return true;
}

bool Reader::U32(std::uint32_t& v) {
    if (Remaining() < 4) return false;
    v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(in_[pos_ + i]) << (8 * i);
    pos_ += 4;
    return true;
}

bool Reader::U64(std::uint64_t& v) {
    if (Remaining() < 8) return false;
    v = 0;
    for (int i = 0; i < 8; ++i) v |= static_cast<std::uint64_t>(in_[pos_ + i]) << (8 * i);
    pos_ += 8;
    return true;
}

bool Reader::Str32(std::string& s) {
    std::uint32_t n;
    // Checking the length before assign means a claimed 1000 bytes with 10 left fails without
    // allocating or reading past the end. The length itself stays consumed, so callers must stop
    // at the first false.
    if (!U32(n) || n > Remaining()) return false;
    s.assign(reinterpret_cast<const char*>(in_.data() + pos_), n);
    pos_ += n;
    return true;
}

bool Reader::Str16(std::string& s) {
    std::uint16_t n;
    if (!U16(n) || n > Remaining()) return false;
    s.assign(reinterpret_cast<const char*>(in_.data() + pos_), n);
    pos_ += n;
    return true;
}

// Consumes the byte even on a mismatch, so it cannot be used to peek at a tag.
bool Reader::Expect(std::uint8_t tag) {
    std::uint8_t t;
    return U8(t) && t == tag;
}

Bytes Seal(std::string_view signature, Bytes payload) {
    Writer w;
    for (std::uint8_t b : kMagic) w.U8(b);
    w.U16(kVersion);
    w.U16(0);
    w.Str32(signature);
    w.U32(static_cast<std::uint32_t>(payload.size()));
    Bytes& out = w.bytes();
    out.insert(out.end(), payload.begin(), payload.end());
    // Computed before the next append, since out is the writer's own buffer; it covers the header
    // and signature as well as the payload.
    std::uint32_t crc = Crc32(out);
    w.U32(crc);
    return std::move(out);
}

// On Ok, payload points into data and is valid only as long as that buffer. The checksum is tested
// before the signature, so WrongType means an intact file of another type.
DecodeStatus Unseal(std::span<const std::uint8_t> data, std::string_view signature,
                    std::span<const std::uint8_t>& payload) {
    if (data.empty()) return DecodeStatus::Empty;
    // Size with empty signature and payload: magic, version, reserved, two lengths and checksum
    // make 20 bytes. The subtractions of 4 below depend on this check.
    constexpr std::size_t kMinSize = 4 + 2 + 2 + 4 + 4 + 4;
    if (data.size() < kMinSize || std::memcmp(data.data(), kMagic, 4) != 0) return DecodeStatus::Damaged;
    std::uint32_t stored = 0;
    for (int i = 0; i < 4; ++i) stored |= static_cast<std::uint32_t>(data[data.size() - 4 + i]) << (8 * i);
    if (Crc32(data.first(data.size() - 4)) != stored) return DecodeStatus::Damaged;

    // Leaving out the checksum makes Remaining() after the length field exactly the payload size.
    Reader r(data.first(data.size() - 4));
    std::uint8_t magic;
    for (int i = 0; i < 4; ++i) r.U8(magic);
    std::uint16_t version, reserved;
    std::string storedSignature;
    std::uint32_t length;
    if (!r.U16(version) || !r.U16(reserved) || version != kVersion || !r.Str32(storedSignature) ||
        !r.U32(length) || length != r.Remaining()) {
        return DecodeStatus::Damaged;
    }
    if (storedSignature != signature) return DecodeStatus::WrongType;
    // With 40 bytes and length 10, the payload starts at 26 and ends at 36, where the checksum
    // begins.
    payload = data.subspan(data.size() - 4 - length, length);
    return DecodeStatus::Ok;
}

}  // namespace record_detail
}  // namespace mw::io
