/*
 * Checks the JSON record layer with small local records: the exact text written, the values read
 * back, the refusals and the nesting bound. The field macros tie each record's members to JSON
 * keys, and Write, Read and Parse then work on those records or on plain JSON values. UserRes
 * holds a UserResData, a list of ItemResData and an optional string, so one text exercises
 * objects, arrays, null and nested field paths. The tests share these types but no state.
 */
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/json/JsonRecord.h"

namespace mw::json {
namespace {

struct ItemResData {
    std::int32_t item_id = 0;
    std::int32_t cnt = 0;
    friend bool operator==(const ItemResData&, const ItemResData&) = default;
};
MW_JSON_FIELDS(ItemResData, item_id, cnt)

struct UserResData {
    // The defaults -1 and "guest" differ from a zeroed field, so a test can tell a kept default
    // from a value that was reset.
    std::int32_t uid = -1;
    std::int32_t level = 0;
    float pay_total = 0;
    bool ad = false;
    std::string name = "guest";
    friend bool operator==(const UserResData&, const UserResData&) = default;
};
MW_JSON_FIELDS(UserResData, uid, level, pay_total, ad, name)

struct UserRes {
    std::int32_t error = 0;
    UserResData user;
    std::vector<ItemResData> item;
    std::optional<std::string> note;
    // The defaulted comparison goes member by member, so it needs the operators of the two nested
    // records as well.
    friend bool operator==(const UserRes&, const UserRes&) = default;
};
MW_JSON_FIELDS(UserRes, error, user, item, note)

struct UserReq {};
MW_JSON_FIELDS_EMPTY(UserReq)

TEST(JsonRecordTest, WritesFieldsInDeclarationOrder) {
    UserRes r;
    r.user = {17, 5, 0.1f, true, "Mia"};
    r.item = {{101, 2}, {104, 0}};
    // The float 0.1f must come out as 0.1, not as its widened double value 0.10000000149. An unset
    // optional is still written, as null.
    EXPECT_EQ(Write(r),
              R"({"error":0,"user":{"uid":17,"level":5,"pay_total":0.1,"ad":true,"name":"Mia"},)"
              R"("item":[{"item_id":101,"cnt":2},{"item_id":104,"cnt":0}],"note":null})");
    EXPECT_EQ(Write(UserReq{}), "{}");
    EXPECT_EQ(Write(std::vector<ItemResData>{}), "[]");
    EXPECT_EQ(Write(std::string("한국어 \"q\"")), "\"한국어 \\\"q\\\"\"");
}

TEST(JsonRecordTest, ReadsByNameKeepingDefaultsAndIgnoringUnknownKeys) {
    UserRes r;
    std::vector<std::string> unknown;
    ReadOptions options;
    // The options hold a pointer to the list, so the list must live through the Read call.
    options.unknownKeys = &unknown;
    ASSERT_TRUE(Read(R"({"user":{"level":12,"extra":{"x":1},"name":null},"booster":[],"note":"hi","item":[{"cnt":3}]})", r,
                     options));
    EXPECT_EQ(r.error, 0) << "missing error reads as 0";
    EXPECT_EQ(r.user.level, 12);
    EXPECT_EQ(r.user.uid, -1) << "missing field keeps its default";
    EXPECT_EQ(r.user.name, "guest") << "null keeps the default";
    ASSERT_EQ(r.item.size(), 1u);
    // Elements are read over a default record: cnt comes from the text and the absent item_id
    // stays 0.
    EXPECT_EQ(r.item[0], (ItemResData{0, 3}));
    EXPECT_EQ(r.note, std::optional<std::string>("hi"));
    // Nested keys are joined with a dot and listed in text order. The ignored object is reported
    // once, without a further entry for the x inside it.
    EXPECT_EQ(unknown, (std::vector<std::string>{"user.extra", "booster"}));

    // Round trip.
    UserRes back;
    ASSERT_TRUE(Read(Write(r), back));
    EXPECT_EQ(back, r);
}

TEST(JsonRecordTest, WrongKindsAreRefusedNamingTheFieldAndLeaveTheRecord) {
    struct Case {
        const char* text;
        const char* field;
    };
    // The integers 2147483648 and -2147483649 lie one step outside the 32-bit range, and 3.5e38 is
    // just above the largest float, about 3.4028e38. Array positions count from zero, so item[1]
    // is the second element. A wrong kind at the top level has no field to name and gives an empty
    // path.
    const Case cases[] = {
        {R"({"error":"0"})", "error"},
        {R"({"error":true})", "error"},
        {R"({"error":1.5})", "error"},
        {R"({"error":2147483648})", "error"},
        {R"({"error":-2147483649})", "error"},
        {R"({"user":[]})", "user"},
        {R"({"user":{"ad":1}})", "user.ad"},
        {R"({"user":{"name":5}})", "user.name"},
        {R"({"user":{"pay_total":"1"}})", "user.pay_total"},
        {R"({"user":{"pay_total":3.5e38}})", "user.pay_total"},
        {R"({"user":{"pay_total":-1e300}})", "user.pay_total"},
        {R"({"item":{"item_id":1}})", "item"},
        {R"({"item":[{"item_id":1},{"item_id":"2"}]})", "item[1].item_id"},
        {R"({"note":7})", "note"},
        {R"([1,2])", ""},
        {R"("text")", ""},
    };
    for (const Case& c : cases) {
        UserRes r;
        // No text here contains 99 and it is not the default, so both a partial write and a reset
        // of the record would show.
        r.error = 99;
        Status s = Read(c.text, r);
        EXPECT_FALSE(s) << c.text;
        EXPECT_EQ(s.field, c.field) << c.text;
        EXPECT_EQ(r.error, 99) << "nothing half-applied: " << c.text;
    }
    UserRes r;
    ASSERT_TRUE(Read(R"({"error":2147483647,"user":{"level":-2147483648,"pay_total":3}})", r));
    EXPECT_EQ(r.error, 2147483647);
    EXPECT_EQ(r.user.level, -2147483648);
    EXPECT_FLOAT_EQ(r.user.pay_total, 3.0f);
    ASSERT_TRUE(Read(R"({"user":{"pay_total":3.4e38}})", r)) << "the largest floats still read";
    EXPECT_FLOAT_EQ(r.user.pay_total, 3.4e38f);
    ASSERT_TRUE(Read(R"({"error":4.0})", r)) << "a whole number written as a float is an integer";
    EXPECT_EQ(r.error, 4);
}

TEST(JsonRecordTest, MalformedTextIsRefusedWithoutQuotingIt) {
    const std::string secret = "eyJhbGciOiJIUzI1NiJ9.payload.sig";
    // The list covers empty text, an unclosed object, a string cut off inside the token, a
    // trailing comma, a byte that cannot occur in UTF-8 and a cut-off literal.
    const std::string texts[] = {"", "{", R"({"access_token":")" + secret, "{\"a\":1,}", "{\"a\":\"\xff\"}", "nul"};
    for (const std::string& text : texts) {
        UserRes r;
        Status s = Read(text, r);
        EXPECT_FALSE(s) << text;
        EXPECT_TRUE(s.field.empty());
        // Searching for the first ten characters also catches a message that quotes just the start
        // of the token.
        EXPECT_EQ(s.message.find(secret.substr(0, 10)), std::string::npos) << s.message;
    }
}

TEST(JsonRecordTest, NestingIsBoundedWhileParsing) {
    // A depth of 3 gives [[[]]], so the depth equals the number of arrays open at once.
    auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    Json j;
    EXPECT_TRUE(Parse(nested(10), j, 64));
    EXPECT_TRUE(Parse(nested(64), j, 64));
    EXPECT_FALSE(Parse(nested(65), j, 64));
    // A million levels shows that the bound acts during parsing, before a deep tree exists that a
    // recursive walk could not handle.
    Status deep = Parse(nested(1'000'000), j, 64);
    EXPECT_FALSE(deep);
    EXPECT_NE(deep.message.find("deeper"), std::string::npos);
    EXPECT_TRUE(j.is_null());

    // The unordered json of the data readers has the same bound, by default kMaxDepth.
    nlohmann::json plain;
    EXPECT_TRUE(Parse(nested(static_cast<int>(kMaxDepth)), plain));
    EXPECT_FALSE(Parse(nested(static_cast<int>(kMaxDepth) + 1), plain));
    EXPECT_TRUE(plain.is_null());

    UserRes r;
    ReadOptions shallow;
    shallow.maxDepth = 2;
    // The outer object, the array and its element make three levels, one more than the two
    // allowed.
    EXPECT_FALSE(Read(R"({"item":[{"cnt":1}]})", r, shallow));
}

TEST(JsonRecordTest, ReceiptReadsIntoAStringDictionary) {
    const std::string receipt =
        R"({"Store":"SimStore","TransactionID":"t-1","Payload":"{\"json\":\"{\\\"orderId\\\":\\\"o-9\\\"}\",\"signature\":\"c2ln\"}","Extra":{"n":5},"Count":3})";
    std::map<std::string, std::string> dict;
    ASSERT_TRUE(ReadDictionary(receipt, dict));
    EXPECT_EQ(dict["Store"], "SimStore");
    EXPECT_EQ(dict["Extra"], R"({"n":5})");
    EXPECT_EQ(dict["Count"], "3");
    std::map<std::string, std::string> payload;
    // The first read removed one layer of escaping, so Payload is now JSON text by itself and can
    // be read the same way.
    ASSERT_TRUE(ReadDictionary(dict["Payload"], payload));
    EXPECT_EQ(payload["signature"], "c2ln");
    EXPECT_EQ(payload["json"], R"({"orderId":"o-9"})") << "the nested text is forwarded unread";

    std::map<std::string, std::string> untouched{{"k", "v"}};
    EXPECT_FALSE(ReadDictionary("[1]", untouched));
    EXPECT_FALSE(ReadDictionary("{", untouched));
    EXPECT_EQ(untouched.size(), 1u);
}

}  // namespace
}  // namespace mw::json
