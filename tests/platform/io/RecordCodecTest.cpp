/*
 * Tests the binary record format: values are encoded to bytes with a type signature and a
 * checksum, then decoded into a target of the expected type. The first tests send records through
 * both directions; the later ones damage encoded bytes or build files by hand with Forge, which
 * computes a matching checksum so that the checks behind it are reached. A refused decode must
 * leave its target as it was, so targets are filled with a sentinel value first. The last tests
 * cover record files on disk and the checksum function.
 */
#include <bit>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestFolder.h"
#include "platform/io/RecordCodec.h"

namespace mw::io {
namespace {

// The record kinds the game keeps in record files.
struct TimerItem {
    std::int32_t id = -1;
    float remainSeconds = 0;
    friend bool operator==(const TimerItem&, const TimerItem&) = default;
};
// Names and order given here become part of the stored record: id first, then remainSeconds, just
// as TimerPayload writes them by hand below. Changing either makes existing records unreadable.
MW_FIELDS(TimerItem, id, remainSeconds)

struct DecoResData {
    std::int32_t room = 0, object_id = 0, pos_x = 0, pos_y = 0, placement = 0;
    friend bool operator==(const DecoResData&, const DecoResData&) = default;
};
MW_FIELDS(DecoResData, room, object_id, pos_x, pos_y, placement)

struct UpdateLocalData {
    // Optional, because an absent string and an empty one are different values and must stay so in
    // the file.
    std::optional<std::string> key;
    bool modified = false;
    friend bool operator==(const UpdateLocalData&, const UpdateLocalData&) = default;
};
MW_FIELDS(UpdateLocalData, key, modified)

struct AuthTagReq {
    std::int32_t uid = 0;
    std::string device;
    std::optional<std::string> tag;
    friend bool operator==(const AuthTagReq&, const AuthTagReq&) = default;
};
MW_FIELDS(AuthTagReq, uid, device, tag)

struct Saved {
    DateTime savedAt;
    std::vector<TimerItem> timers;
    std::vector<std::vector<std::int32_t>> grid;
    friend bool operator==(const Saved&, const Saved&) = default;
};
MW_FIELDS(Saved, savedAt, timers, grid)

template <class T>
void ExpectRoundTrip(const T& value) {
    Bytes bytes = EncodeRecord(value);
    T back{};
    // A failed assertion leaves this helper but not the calling test, so the remaining kinds are
    // still tried.
    ASSERT_EQ(DecodeRecord(bytes, back), DecodeStatus::Ok) << RecordSignature<T>();
    EXPECT_TRUE(back == value) << RecordSignature<T>();
}

TEST(RecordCodecTest, EveryRecordKindComesBackEqual) {
    ExpectRoundTrip(std::vector<TimerItem>{{1999999997, 1234.5f}, {100, -3.25f}, {12, 0.0f}});
    ExpectRoundTrip(std::vector<TimerItem>{});
    ExpectRoundTrip(std::vector<DecoResData>{{0, 101, -120, 340, 1}, {1, 508, 0, 0, 0}});
    ExpectRoundTrip(std::vector<UpdateLocalData>{{"coin", true}, {std::nullopt, false}, {"", true}});
    ExpectRoundTrip(AuthTagReq{17, "android", "non-organic"});
    ExpectRoundTrip(AuthTagReq{std::numeric_limits<std::int32_t>::min(), "", std::nullopt});
    ExpectRoundTrip(DateTime::FromUnixMillis(1'700'000'000'123));
    ExpectRoundTrip(DateTime{});
    // Covers nesting: a list of records beside a list of lists whose middle row is empty.
    ExpectRoundTrip(Saved{DateTime::FromUnixMillis(86'400'000), {{5, 0.5f}}, {{1, 2}, {}, {3}}});
}

TEST(RecordCodecTest, AbsentStringStaysAbsentAndEmptyStaysEmpty) {
    UpdateLocalData absent{std::nullopt, true}, empty{std::string(), true};
    UpdateLocalData a, e;
    ASSERT_EQ(DecodeRecord(EncodeRecord(absent), a), DecodeStatus::Ok);
    ASSERT_EQ(DecodeRecord(EncodeRecord(empty), e), DecodeStatus::Ok);
    EXPECT_FALSE(a.key.has_value());
    ASSERT_TRUE(e.key.has_value());
    EXPECT_EQ(*e.key, "");
}

TEST(RecordCodecTest, DateTimeKeepsItsKindAndUnixTime) {
    DateTime utc = DateTime::FromUnixMillis(1'600'000'000'000, DateTimeKind::Utc);
    DateTime local = utc;
    // Changes the kind and keeps the ticks, so the check on the Unix time shows that the kind is
    // carried along without shifting the time.
    local.kind = DateTimeKind::Local;
    DateTime back;
    ASSERT_EQ(DecodeRecord(EncodeRecord(local), back), DecodeStatus::Ok);
    EXPECT_EQ(back.kind, DateTimeKind::Local);
    EXPECT_EQ(back.ToUnixMillis(), 1'600'000'000'000);
    EXPECT_EQ(DateTime::FromUnixMillis(0).ticks, DateTime::kUnixEpochTicks);
}

TEST(RecordCodecTest, AnotherRecordTypeReadsAsWrongType) {
    Bytes decos = EncodeRecord(std::vector<DecoResData>{{0, 1, 2, 3, 1}});
    // Filled beforehand to show that a refused decode does not clear the list, unlike a failed
    // ReadFile.
    std::vector<TimerItem> timers{{7, 7.0f}};
    EXPECT_EQ(DecodeRecord(decos, timers), DecodeStatus::WrongType);
    EXPECT_EQ(timers, (std::vector<TimerItem>{{7, 7.0f}})) << "the target is untouched";

    DateTime when;
    EXPECT_EQ(DecodeRecord(EncodeRecord(AuthTagReq{1, "a", "b"}), when), DecodeStatus::WrongType);
    EXPECT_EQ(when, DateTime{});
}

// A record of the same name but another shape (an older build's field list) is damaged, not garbage.
struct TimerItemOther {
    std::int32_t id = 0;
    std::string remainSeconds;
};
// One template serves both directions, as Self may be const when a record is written and not when
// it is read. The constraint keeps it from being picked for other types.
template <class Self, class V>
    requires std::is_same_v<std::remove_const_t<Self>, TimerItemOther>
void MwVisitFields(Self& r, V&& v) {
    v("id", r.id);
    v("remainSeconds", r.remainSeconds);
}
// The pointer parameter selects the overload by type and its value is not used. Returning the
// other struct's name makes the two record names equal while their fields differ.
constexpr std::string_view MwRecordName(const TimerItemOther*) { return "TimerItem"; }

TEST(RecordCodecTest, SameNameOtherShapeReadsAsDamaged) {
    Bytes other = EncodeRecord(std::vector<TimerItemOther>{{1, "3.5"}});
    std::vector<TimerItem> timers;
    // With equal names the difference lies in the field kinds, string against float, and this
    // gives Damaged, where a different record name gives WrongType.
    EXPECT_EQ(DecodeRecord(other, timers), DecodeStatus::Damaged);
    EXPECT_TRUE(timers.empty());
}

TEST(RecordCodecTest, EveryFlippedByteAndEveryTruncationIsRefused) {
    const std::vector<UpdateLocalData> original{{"coin", true}, {std::nullopt, false}, {"deco_list", true}};
    const Bytes good = EncodeRecord(original);
    const std::vector<UpdateLocalData> sentinel{{"sentinel", false}};

    for (std::size_t i = 0; i < good.size(); ++i) {
        // Flips the lowest bit, the highest bit and all eight bits. XOR with a mask other than 0
        // always changes the byte, so no round tests an unchanged file.
        for (std::uint8_t mask : {0x01, 0x80, 0xFF}) {
            Bytes bad = good;
            bad[i] ^= mask;
            auto out = sentinel;
            EXPECT_NE(DecodeRecord(bad, out), DecodeStatus::Ok) << "byte " << i << " mask " << int(mask);
            EXPECT_EQ(out, sentinel);
        }
    }
    for (std::size_t n = 0; n < good.size(); ++n) {
        auto out = sentinel;
        DecodeStatus s = DecodeRecord(std::span(good).first(n), out);
        // Zero bytes count as an empty file, not a damaged one; from one byte up to one short of
        // the full size the result is Damaged.
        EXPECT_EQ(s, n == 0 ? DecodeStatus::Empty : DecodeStatus::Damaged) << n;
        EXPECT_EQ(out, sentinel);
    }
    Bytes longer = good;
    longer.push_back(0);
    auto out = sentinel;
    EXPECT_EQ(DecodeRecord(longer, out), DecodeStatus::Damaged);
}

TEST(RecordCodecTest, GarbageAndForeignFilesAreDamaged) {
    std::vector<TimerItem> out;
    std::string text = "{\"timers\":[1,2,3]}";
    EXPECT_EQ(DecodeRecord(Bytes(text.begin(), text.end()), out), DecodeStatus::Damaged);
    EXPECT_EQ(DecodeRecord(Bytes(4096, 0xAB), out), DecodeStatus::Damaged);
    // A valid header and checksum around a list that claims more items than the file could hold.
    record_detail::Writer w;
    w.U8(record_detail::kList);
    // Claims 4294967295 items with no bytes behind them. At 8 bytes per TimerItem, a reader that
    // made room for the count first would ask for about 34 GB.
    w.U32(0xFFFFFFFFu);
    Bytes forged = record_detail::Seal(RecordSignature<std::vector<TimerItem>>(), w.bytes());
    EXPECT_EQ(DecodeRecord(forged, out), DecodeStatus::Damaged);
    EXPECT_TRUE(out.empty());
}

// The structure checks behind the checksum: each file below carries a valid checksum, so only the
// check of that one field can refuse it.
struct Forged {
    // The defaults describe a valid file, so a case changes just the field it is about. Designated
    // initialisers must name the fields in this order.
    std::string magic = "MWRC";
    std::uint16_t version = 1;
    std::string signature = RecordSignature<std::vector<TimerItem>>();
    std::optional<std::uint32_t> length;  // the payload's own size unless set
    Bytes payload;
};

Bytes Forge(const Forged& f) {
    record_detail::Writer w;
    // Writes the file layout in order: four magic bytes, version, a 16-bit zero, signature,
    // payload length, payload, checksum.
    for (char c : f.magic) w.U8(static_cast<std::uint8_t>(c));
    w.U16(f.version);
    w.U16(0);
    w.Str32(f.signature);
    // The stored length can be made to disagree with the payload that follows, which is how the
    // length cases below are built.
    w.U32(f.length.value_or(static_cast<std::uint32_t>(f.payload.size())));
    Bytes& out = w.bytes();
    out.insert(out.end(), f.payload.begin(), f.payload.end());
    // Computed over everything written so far, so it has to come last; a byte changed afterwards
    // would be refused by the checksum instead of the check under test.
    w.U32(Crc32(out));
    // out is a reference to the writer's buffer, which the language does not move from by itself;
    // without the explicit move the bytes would be copied.
    return std::move(out);
}

// One TimerItem list by hand, so single fields can be given another tag.
Bytes TimerPayload(std::uint8_t idTag = record_detail::kInt32, std::uint8_t remainTag = record_detail::kFloat32,
                   std::uint8_t listTag = record_detail::kList, std::uint8_t recordTag = record_detail::kRecord) {
    record_detail::Writer w;
    // A list is its tag, a 32-bit count and the items. An item is a record tag, the record's name,
    // the number of fields, and for each field its name, tag and value.
    w.U8(listTag);
    w.U32(1);
    w.U8(recordTag);
    w.Str16("TimerItem");
    w.U16(2);
    w.Str16("id");
    w.U8(idTag);
    w.U32(7);
    w.Str16("remainSeconds");
    w.U8(remainTag);
    // Floats are stored as their 32-bit pattern, so 2.5f is written through the integer call
    // without being converted to 2.
    w.U32(std::bit_cast<std::uint32_t>(2.5f));
    return std::move(w.bytes());
}

TEST(RecordCodecTest, ForgedFilesWithAValidChecksumAreRefusedByTheirStructure) {
    const Bytes good = TimerPayload();
    {
        // Control case: the unchanged forgery decodes. Without it, a mistake in Forge or
        // TimerPayload would make the refusals below pass for the wrong reason.
        std::vector<TimerItem> out;
        ASSERT_EQ(DecodeRecord(Forge({.payload = good}), out), DecodeStatus::Ok) << "the forge itself is sound";
        ASSERT_EQ(out, (std::vector<TimerItem>{{7, 2.5f}}));
    }
    Bytes junkThenGood{0x00};
    junkThenGood.insert(junkThenGood.end(), good.begin(), good.end());
    Bytes goodThenJunk = good;
    goodThenJunk.push_back(0x00);
    // The float's last four bytes cut off: the checksum after the payload would complete it.
    const Bytes endsEarly(good.begin(), good.end() - 4);

    struct Case {
        const char* what;
        Forged file;
    };
    // In the "one short" cases the stored length equals the good value's size while the payload
    // has one byte more. "One long" reaches into the first checksum byte. 0xFFFFFFF0 is close to
    // the 32-bit limit, so adding 16 to it in 32 bits would wrap to 0. Three bytes of payload hold
    // the list tag and two of the four count bytes.
    const std::vector<Case> cases = {
        {"another magic", {.magic = "MWRD", .payload = good}},
        {"version 0", {.version = 0, .payload = good}},
        {"version 2", {.version = 2, .payload = good}},
        {"length one short, junk before the value", {.length = std::uint32_t(good.size()), .payload = junkThenGood}},
        {"length one short, junk after the value", {.length = std::uint32_t(good.size()), .payload = goodThenJunk}},
        {"length one long", {.length = std::uint32_t(good.size() + 1), .payload = good}},
        {"a byte after the value", {.payload = goodThenJunk}},
        {"length past the file", {.length = 0xFFFFFFF0u, .payload = good}},
        {"int field tagged float", {.payload = TimerPayload(record_detail::kFloat32)}},
        {"float field tagged int", {.payload = TimerPayload(record_detail::kInt32, record_detail::kInt32)}},
        {"list tagged record", {.payload = TimerPayload(record_detail::kInt32, record_detail::kFloat32,
                                                        record_detail::kRecord)}},
        {"record tagged list", {.payload = TimerPayload(record_detail::kInt32, record_detail::kFloat32,
                                                        record_detail::kList, record_detail::kList)}},
        {"payload ends early", {.payload = endsEarly}},
        {"payload ends inside the count", {.payload = Bytes(good.begin(), good.begin() + 3)}},
    };
    const std::vector<TimerItem> sentinel{{99, 9.0f}};
    for (const Case& c : cases) {
        auto out = sentinel;
        // Any refusal will do here; which status is returned is left open.
        EXPECT_NE(DecodeRecord(Forge(c.file), out), DecodeStatus::Ok) << c.what;
        EXPECT_EQ(out, sentinel) << c.what << ": the target is untouched";
    }
}

TEST(RecordCodecTest, ForgedValuesOfEveryKindAreRefused) {
    using namespace record_detail;
    struct Case {
        const char* what;
        std::function<void(Writer&)> write;  // the AuthTagReq's third field, tag included
    };
    // The third case announces 64 characters and supplies one, so reading on would run past the
    // payload.
    const std::vector<Case> cases = {
        {"string tagged int", [](Writer& w) { w.U8(kInt32); w.U32(1); }},
        {"string of unknown tag", [](Writer& w) { w.U8(9); w.Str32("x"); }},
        {"string longer than the payload", [](Writer& w) { w.U8(kString); w.U32(64); w.U8('x'); }},
    };
    // Builds an AuthTagReq whose first two fields are valid and leaves the third to the caller.
    // Value writes the tag together with the value, whereas the callbacks write the tag themselves
    // so that it can be wrong. thirdName allows a wrong field name as well.
    auto payload = [](const std::function<void(Writer&)>& third, const char* thirdName = "tag") {
        Writer w;
        w.U8(kRecord);
        w.Str16("AuthTagReq");
        w.U16(3);
        w.Str16("uid");
        w.Value(std::int32_t{5});
        w.Str16("device");
        w.Value(std::string("android"));
        w.Str16(thirdName);
        third(w);
        return std::move(w.bytes());
    };
    const std::string signature = RecordSignature<AuthTagReq>();
    {
        // Control case again: with a proper third field the hand-made record decodes, and the
        // no-string tag comes back as an absent string.
        AuthTagReq out;
        ASSERT_EQ(DecodeRecord(Forge({.signature = signature, .payload = payload([](Writer& w) { w.U8(kNoString); })}), out),
                  DecodeStatus::Ok);
        EXPECT_EQ(out, (AuthTagReq{5, "android", std::nullopt}));
    }
    const AuthTagReq sentinel{1, "sentinel", "kept"};
    for (const Case& c : cases) {
        AuthTagReq out = sentinel;
        EXPECT_NE(DecodeRecord(Forge({.signature = signature, .payload = payload(c.write)}), out), DecodeStatus::Ok)
            << c.what;
        EXPECT_EQ(out, sentinel) << c.what;
    }
    AuthTagReq out = sentinel;
    EXPECT_NE(DecodeRecord(Forge({.signature = signature, .payload = payload([](Writer& w) { w.U8(kNoString); }, "tog")}), out),
              DecodeStatus::Ok)
        << "a field of another name";
    EXPECT_EQ(out, sentinel);

    // A bool other than 0 and 1, a date of an unknown kind.
    Writer b;
    b.U8(kBool);
    b.U8(2);
    // Starts as true, which is also what a 2 would turn into if converted, so the refusal itself
    // is asserted by the status.
    bool flag = true;
    EXPECT_NE(DecodeRecord(Forge({.signature = RecordSignature<bool>(), .payload = b.bytes()}), flag), DecodeStatus::Ok);
    EXPECT_TRUE(flag);
    Writer d;
    d.U8(kDateTime);
    d.U64(1);
    d.U8(3);
    // Differs from the forged date in both ticks and kind, so a target written before the kind was
    // checked would show.
    DateTime when{5, DateTimeKind::Local};
    EXPECT_NE(DecodeRecord(Forge({.signature = RecordSignature<DateTime>(), .payload = d.bytes()}), when), DecodeStatus::Ok);
    EXPECT_EQ(when, (DateTime{5, DateTimeKind::Local}));
}

TEST(RecordCodecTest, FilesReplaceWholeRecordsAndMissingFilesStayMissing) {
    test::TestFolder dir;
    Files files;
    std::string path = dir / "SerializableList`1.dat";
    std::vector<TimerItem> ten;
    for (int i = 0; i < 10; ++i) ten.push_back({i, float(i)});
    ASSERT_TRUE(WriteRecordFile(files, path, ten).ok());
    // Two items replace ten. Items left over from the longer list would show up in the comparison
    // below.
    ASSERT_TRUE(WriteRecordFile(files, path, std::vector<TimerItem>{{1, 1.0f}, {2, 2.0f}}).ok());
    std::vector<TimerItem> back;
    ASSERT_EQ(ReadRecordFile(files, path, back), DecodeStatus::Ok);
    EXPECT_EQ(back, (std::vector<TimerItem>{{1, 1.0f}, {2, 2.0f}}));

    IoStatus io;
    std::vector<TimerItem> none;
    // A missing file and a zero-length one both read as Empty; the optional IoStatus tells them
    // apart, here with ENOENT.
    EXPECT_EQ(ReadRecordFile(files, dir / "modified.dat", none, &io), DecodeStatus::Empty);
    EXPECT_EQ(io.code, ENOENT);
    EXPECT_FALSE(files.Exists(dir / "modified.dat")) << "reading makes no file";

    ASSERT_TRUE(files.WriteText(dir / "empty.dat", "").ok());
    EXPECT_EQ(ReadRecordFile(files, dir / "empty.dat", none), DecodeStatus::Empty);
}

TEST(RecordCodecTest, Crc32MatchesTheStandardCheckValue) {
    const std::string check = "123456789";
    // The standard check input for CRC-32; a wrong polynomial, bit order or starting value would
    // give another result. Changing the function would also make existing record files fail their
    // checksum.
    EXPECT_EQ(Crc32(std::span(reinterpret_cast<const std::uint8_t*>(check.data()), check.size())), 0xCBF43926u);
}

}  // namespace
}  // namespace mw::io
