#pragma once
// The encoding of the per-device record files: closed, type-tagged and checksummed. Only the C++ types
// named below can be written or read, so a file can never make the reader build anything else.
//
//   file    = "MWRC" u16 version(1) u16 0  str signature  u32 payloadLength payload  u32 crc32
//   payload = one tagged value of the root type
//   value   = 01 i32 | 02 f32 | 03 u8(0/1) | 04 str | 05 (absent string) | 06 i64 ticks u8 kind
//           | 07 u32 count value* | 08 str recordName u16 fieldCount (str fieldName value)*
//   str     = u32 length, bytes (u16 length for names); all integers little-endian
//
// The signature names the root's C++ shape ("[{TimerItem}]" for a list of TimerItem), so a file holding
// another type is told apart from a damaged one. Every field carries its name and tag and must match the
// record's description in order; anything else, a bad checksum or bytes left over, reads as damaged.
//
// Value types: int32_t (and enums over int32), float, bool, std::string, std::optional<std::string>
// (absent differs from empty), DateTime, list-like containers of these, and records described with
// MW_FIELDS (platform/io/Fields.h).
#include <bit>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/io/Fields.h"
#include "platform/io/Files.h"

namespace mw::io {

enum class DateTimeKind : std::uint8_t { Unspecified = 0, Utc = 1, Local = 2 };

// A date and time as record files keep it: 100-nanosecond ticks since 0001-01-01 00:00, with its kind.
// The zero value is the earliest date, the "no date" default of a record read that failed.
struct DateTime {
    std::int64_t ticks = 0;
    DateTimeKind kind = DateTimeKind::Unspecified;

    static constexpr std::int64_t kTicksPerMillisecond = 10'000;
    static constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;

    static DateTime FromUnixMillis(std::int64_t ms, DateTimeKind kind = DateTimeKind::Utc) {
        return DateTime{kUnixEpochTicks + ms * kTicksPerMillisecond, kind};
    }
    std::int64_t ToUnixMillis() const { return (ticks - kUnixEpochTicks) / kTicksPerMillisecond; }

    friend bool operator==(const DateTime&, const DateTime&) = default;
};
inline constexpr std::string_view MwRecordName(const DateTime*) { return "DateTime"; }

enum class DecodeStatus { Ok, Empty, Damaged, WrongType };
const char* DecodeStatusName(DecodeStatus status);

std::uint32_t Crc32(std::span<const std::uint8_t> data, std::uint32_t crc = 0);

namespace record_detail {

enum Tag : std::uint8_t {
    kInt32 = 1,
    kFloat32 = 2,
    kBool = 3,
    kString = 4,
    kNoString = 5,
    kDateTime = 6,
    kList = 7,
    kRecord = 8,
};

template <class T>
struct IsOptionalString : std::false_type {};
template <>
struct IsOptionalString<std::optional<std::string>> : std::true_type {};

template <class T>
concept ListLike = !std::is_same_v<T, std::string> && requires(T& t, const T& c, typename T::value_type v) {
    typename T::value_type;
    c.size();
    c.begin();
    c.end();
    t.clear();
    t.push_back(std::move(v));
};

template <class T>
concept Int32Like = std::is_same_v<T, std::int32_t> ||
                    (std::is_enum_v<T> && std::is_same_v<std::underlying_type_t<T>, std::int32_t>);

class Writer {
public:
    void U8(std::uint8_t v) { out_.push_back(v); }
    void U16(std::uint16_t v);
    void U32(std::uint32_t v);
    void U64(std::uint64_t v);
    void Str32(std::string_view s);
    void Str16(std::string_view s);

    template <class T>
    void Value(const T& v);

    Bytes& bytes() { return out_; }

private:
    Bytes out_;
};

class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> in) : in_(in) {}
    bool U8(std::uint8_t& v);
    bool U16(std::uint16_t& v);
    bool U32(std::uint32_t& v);
    bool U64(std::uint64_t& v);
    bool Str32(std::string& s);
    bool Str16(std::string& s);
    bool Expect(std::uint8_t tag);
    bool AtEnd() const { return pos_ == in_.size(); }
    std::size_t Remaining() const { return in_.size() - pos_; }

    template <class T>
    bool Value(T& v);

private:
    std::span<const std::uint8_t> in_;
    std::size_t pos_ = 0;
};

template <class T>
std::string Signature() {
    if constexpr (Int32Like<T>) {
        return "i";
    } else if constexpr (std::is_same_v<T, float>) {
        return "f";
    } else if constexpr (std::is_same_v<T, bool>) {
        return "b";
    } else if constexpr (std::is_same_v<T, std::string>) {
        return "s";
    } else if constexpr (IsOptionalString<T>::value) {
        return "s?";
    } else if constexpr (std::is_same_v<T, DateTime>) {
        return "t";
    } else if constexpr (ListLike<T>) {
        return "[" + Signature<typename T::value_type>() + "]";
    } else if constexpr (fields::Record<T>) {
        return "{" + std::string(fields::RecordName<T>()) + "}";
    } else {
        static_assert(sizeof(T) == 0, "this type cannot be stored in a record file");
    }
}

template <class T>
void Writer::Value(const T& v) {
    if constexpr (Int32Like<T>) {
        U8(kInt32);
        U32(static_cast<std::uint32_t>(static_cast<std::int32_t>(v)));
    } else if constexpr (std::is_same_v<T, float>) {
        U8(kFloat32);
        U32(std::bit_cast<std::uint32_t>(v));
    } else if constexpr (std::is_same_v<T, bool>) {
        U8(kBool);
        U8(v ? 1 : 0);
    } else if constexpr (std::is_same_v<T, std::string>) {
        U8(kString);
        Str32(v);
    } else if constexpr (IsOptionalString<T>::value) {
        if (v) {
            U8(kString);
            Str32(*v);
        } else {
            U8(kNoString);
        }
    } else if constexpr (std::is_same_v<T, DateTime>) {
        U8(kDateTime);
        U64(static_cast<std::uint64_t>(v.ticks));
        U8(static_cast<std::uint8_t>(v.kind));
    } else if constexpr (ListLike<T>) {
        U8(kList);
        U32(static_cast<std::uint32_t>(v.size()));
        for (const auto& item : v) Value(item);
    } else if constexpr (fields::Record<T>) {
        U8(kRecord);
        Str16(fields::RecordName<T>());
        std::uint16_t count = 0;
        MwVisitFields(v, [&](std::string_view, const auto&) { ++count; });
        U16(count);
        MwVisitFields(v, [&](std::string_view name, const auto& field) {
            Str16(name);
            Value(field);
        });
    } else {
        static_assert(sizeof(T) == 0, "this type cannot be stored in a record file");
    }
}

template <class T>
bool Reader::Value(T& v) {
    if constexpr (Int32Like<T>) {
        std::uint32_t raw;
        if (!Expect(kInt32) || !U32(raw)) return false;
        v = static_cast<T>(static_cast<std::int32_t>(raw));
        return true;
    } else if constexpr (std::is_same_v<T, float>) {
        std::uint32_t raw;
        if (!Expect(kFloat32) || !U32(raw)) return false;
        v = std::bit_cast<float>(raw);
        return true;
    } else if constexpr (std::is_same_v<T, bool>) {
        std::uint8_t raw;
        if (!Expect(kBool) || !U8(raw) || raw > 1) return false;
        v = raw == 1;
        return true;
    } else if constexpr (std::is_same_v<T, std::string>) {
        return Expect(kString) && Str32(v);
    } else if constexpr (IsOptionalString<T>::value) {
        std::uint8_t tag;
        if (!U8(tag)) return false;
        if (tag == kNoString) {
            v.reset();
            return true;
        }
        if (tag != kString) return false;
        std::string s;
        if (!Str32(s)) return false;
        v = std::move(s);
        return true;
    } else if constexpr (std::is_same_v<T, DateTime>) {
        std::uint64_t ticks;
        std::uint8_t kind;
        if (!Expect(kDateTime) || !U64(ticks) || !U8(kind) || kind > 2) return false;
        v.ticks = static_cast<std::int64_t>(ticks);
        v.kind = static_cast<DateTimeKind>(kind);
        return true;
    } else if constexpr (ListLike<T>) {
        std::uint32_t count;
        if (!Expect(kList) || !U32(count)) return false;
        // Every item takes at least one byte: a count beyond that is damage, not a reason to allocate.
        if (count > Remaining()) return false;
        v.clear();
        for (std::uint32_t i = 0; i < count; ++i) {
            typename T::value_type item{};
            if (!Value(item)) return false;
            v.push_back(std::move(item));
        }
        return true;
    } else if constexpr (fields::Record<T>) {
        std::string name;
        std::uint16_t count;
        if (!Expect(kRecord) || !Str16(name) || name != fields::RecordName<T>() || !U16(count)) return false;
        std::uint16_t expected = 0;
        MwVisitFields(v, [&](std::string_view, auto&) { ++expected; });
        if (count != expected) return false;
        bool ok = true;
        std::string fieldName;
        MwVisitFields(v, [&](std::string_view wanted, auto& field) {
            if (!ok) return;
            ok = Str16(fieldName) && fieldName == wanted && Value(field);
        });
        return ok;
    } else {
        static_assert(sizeof(T) == 0, "this type cannot be stored in a record file");
    }
}

Bytes Seal(std::string_view signature, Bytes payload);
// Checks magic, version and checksum; gives the payload span on Ok.
DecodeStatus Unseal(std::span<const std::uint8_t> data, std::string_view signature,
                    std::span<const std::uint8_t>& payload);

}  // namespace record_detail

template <class T>
std::string RecordSignature() {
    return record_detail::Signature<T>();
}

template <class T>
Bytes EncodeRecord(const T& value) {
    record_detail::Writer w;
    w.Value(value);
    return record_detail::Seal(RecordSignature<T>(), std::move(w.bytes()));
}

// out is replaced only when the result is Ok.
template <class T>
DecodeStatus DecodeRecord(std::span<const std::uint8_t> data, T& out) {
    std::span<const std::uint8_t> payload;
    DecodeStatus s = record_detail::Unseal(data, RecordSignature<T>(), payload);
    if (s != DecodeStatus::Ok) return s;
    record_detail::Reader r(payload);
    T value{};
    if (!r.Value(value) || !r.AtEnd()) return DecodeStatus::Damaged;
    out = std::move(value);
    return DecodeStatus::Ok;
}

// File helpers. The write replaces the file atomically. A file that cannot be read gives Empty, with
// the I/O error in io (a missing file: io.code ENOENT).
template <class T>
IoStatus WriteRecordFile(Files& files, const std::string& path, const T& value) {
    Bytes bytes = EncodeRecord(value);
    return files.WriteFile(path, bytes);
}

template <class T>
DecodeStatus ReadRecordFile(const Files& files, const std::string& path, T& out, IoStatus* io = nullptr) {
    Bytes bytes;
    IoStatus s = files.ReadFile(path, bytes);
    if (io) *io = s;
    if (!s) return DecodeStatus::Empty;
    return DecodeRecord(bytes, out);
}

}  // namespace mw::io
