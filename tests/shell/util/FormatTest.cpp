// The composite formatter's cases.
#include <gtest/gtest.h>

#include <chrono>

#include "shell/util/Utility.h"
#include "support/EngineHarness.h"

namespace mw::test {
namespace {

// Well-formed formats only. This needs no engine fixture, unlike the malformed ones below, whose
// logged errors are counted.
TEST(FormatTest, Cases) {
    using namespace std::chrono;
    // Month, day, hour, minute and second are all single digits, so each padded field must show
    // its zero. Month 3 and minute 5 differ, so mixing up MM and mm would show.
    const auto date = sys_days{year{2024} / 3 / 7} + hours{9} + minutes{5} + seconds{2};
    struct Case {
        std::string got, expected;
    };
    // D pads the digits without counting the sign, so -7 under D3 gives -007, and it never cuts a
    // longer number. INT32_MIN and INT64_MIN have no positive counterpart in their own type, so
    // grouping cannot simply negate them. Rounding -0.2 to no decimals gives 0 with no minus sign.
    // A positive width aligns right and a negative one left; doubled braces give one literal
    // brace.
    const Case cases[] = {
        {Utility::UseStringBuilder("{0}_{1}", "A1", "coin"), "A1_coin"},
        {Utility::UseStringBuilder("{0}{1}/", "http://127.0.0.1:8765/v", 1), "http://127.0.0.1:8765/v1/"},
        {Utility::UseStringBuilder("{1}-{0}-{1}", 'a' - 'a', 7), "7-0-7"},
        {Utility::UseStringBuilder("{0:D2}:{1:D2}:{2:D2}", 5, 0, 59), "05:00:59"},
        {Utility::UseStringBuilder("Intro_{0:D3}", 41), "Intro_041"},
        {Utility::UseStringBuilder("{0:D3}", 1234), "1234"},
        {Utility::UseStringBuilder("{0:D3}", -7), "-007"},
        {Utility::UseStringBuilder("{0:d2}", 3), "03"},
        {Utility::UseStringBuilder("{0:n0}", 1234567), "1,234,567"},
        {Utility::UseStringBuilder("{0:N0}", -1234567), "-1,234,567"},
        {Utility::UseStringBuilder("{0:n0}", 999), "999"},
        {Utility::UseStringBuilder("{0:n0}", 0), "0"},
        {Utility::UseStringBuilder("{0:n0}", INT32_MIN), "-2,147,483,648"},
        {Utility::UseStringBuilder("{0:n0}", INT64_MIN), "-9,223,372,036,854,775,808"},
        {Utility::UseStringBuilder("{0:n0}P", 1500), "1,500P"},
        {Utility::UseStringBuilder("{0:n}", 1234), "1,234.00"},
        {Utility::UseStringBuilder("{0:n0}", 2.5), "3"},
        {Utility::UseStringBuilder("{0:n0}", -2.5), "-3"},
        {Utility::UseStringBuilder("{0:n0}", 1234.4), "1,234"},
        {Utility::UseStringBuilder("{0:N2}", 1234.5678), "1,234.57"},
        {Utility::UseStringBuilder("{0:n0}", -0.2), "0"},
        {Utility::UseStringBuilder("{0:F1}", 2.25f), "2.3"},  // halves away from zero
        {Utility::UseStringBuilder("{0:F2}", 1.005), "1.00"},  // 1.005 is a hair below in binary
        {Utility::UseStringBuilder("{0:F2}", 3), "3.00"},
        {Utility::UseStringBuilder("{0}", 0.1f), "0.1"},
        {Utility::UseStringBuilder("{0}", 1.5), "1.5"},
        {Utility::UseStringBuilder("{0}", true), "True"},
        {Utility::UseStringBuilder("{0:MM/dd/yyyy}", date), "03/07/2024"},
        {Utility::UseStringBuilder("{0:yyyy-MM-dd HH:mm:ss}", date), "2024-03-07 09:05:02"},
        {Utility::UseStringBuilder("{0,5}|{1,-4}|", 42, "ab"), "   42|ab  |"},
        {Utility::UseStringBuilder("{{{0}}}", 5), "{5}"},
        {Utility::UseStringBuilder("no items"), "no items"},
        {Utility::UseStringBuilder("x{0}", std::string("{1}")), "x{1}"},  // an argument is never a format
        {Utility::UseStringBuilder("{0:n0}", 4000000000u), "4,000,000,000"},
    };
    // EXPECT_EQ carries on after a mismatch, so one run reports every failing row.
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
}

// A suite of its own, because GoogleTest does not allow TEST and TEST_F under one suite name.
class FormatErrorTest : public EngineTest {};

TEST_F(FormatErrorTest, BadItemsAreLoggedAndWrittenAsTheyStand) {
    struct Case {
        std::string got, expected;
    };
    // In turn: an index past the arguments, an unknown specifier, D on a fraction, an index that
    // is no number, an unclosed item and a stray closing brace. The expected text equals the
    // format in each row.
    const Case cases[] = {
        {Utility::UseStringBuilder("{1}", 5), "{1}"},
        {Utility::UseStringBuilder("a{0:Q}b", 5), "a{0:Q}b"},
        {Utility::UseStringBuilder("{0:D2}", 1.5), "{0:D2}"},
        {Utility::UseStringBuilder("{x}", 5), "{x}"},
        {Utility::UseStringBuilder("open {0", 5), "open {0"},
        {Utility::UseStringBuilder("lone } brace", 5), "lone } brace"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
    // Exactly one error per row. They are logged while the array is being filled, before the
    // comparisons run.
    EXPECT_EQ(harness.errorCount(), std::size(cases));
}

// The second result is shorter than the first, so text left from the earlier call would show
// around the B. The first is checked after the second call, to prove it was not overwritten.
TEST(FormatTest, NothingCarriesOverBetweenCalls) {
    const std::string first = Utility::UseStringBuilder("{0}_{1}", "A1", "coin");
    const std::string second = Utility::UseStringBuilder("{0}", "B");
    EXPECT_EQ(first, "A1_coin");
    EXPECT_EQ(second, "B");
}

// 1000 is the smallest number that takes a separator, 1234567 needs two, and -5 must not gain one
// after its sign.
TEST(FormatTest, AnimateNumberTextGroupsOnlyWithTheComma) {
    EXPECT_EQ(Utility::GetAnimateNumber(1000, true), "1,000");
    EXPECT_EQ(Utility::GetAnimateNumber(1000, false), "1000");
    EXPECT_EQ(Utility::GetAnimateNumber(1234567, true), "1,234,567");
    EXPECT_EQ(Utility::GetAnimateNumber(-5, true), "-5");
}

}  // namespace
}  // namespace mw::test
