/*
 * Checks the shared font library against real fonts: rasterised glyph masks, the cache of laid-out
 * lines, the fallback font and line wrapping. The tests work on one FontLibrary singleton, so
 * cached lines and the cache's capacity carry over from one test to the next. Limits for wrapping
 * are mostly measured with the library itself, so they follow the fonts in use.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/render/Text.h"

using namespace mw::render;

namespace {
// Counts pixels more than half opaque: alpha 129 counts and 128 does not, which leaves out faint
// antialiased edges.
int Coverage(const TextLine& l) {
    int n = 0;
    for (uint8_t a : l.mask.alpha) n += a > 128;
    return n;
}
}  // namespace

TEST(Text, KoreanJapaneseAndEnglishRasterise) {
    auto& fonts = FontLibrary::Instance();
    ASSERT_TRUE(fonts.Has(kFontKorean));
    ASSERT_TRUE(fonts.Has(kFontJapanese));
    auto names = fonts.Names();
    EXPECT_NE(std::find(names.begin(), names.end(), kFontKoreanBold), names.end());
    const std::pair<const char*, const char*> cases[] = {
        {kFontKorean, "안녕하세요"}, {kFontJapanese, "こんにちは"}, {kFontJapanese, "漢字テスト"}, {kFontKorean, "Play"}};
    for (auto [font, text] : cases) {
        const TextLine& l = fonts.Line(font, 32, text);
        EXPECT_GT(l.width, 40) << text;
        EXPECT_GE(l.height, 32) << text;
        EXPECT_GT(Coverage(l), 50) << text;  // real glyphs, not empty boxes of zero coverage
    }
}

TEST(Text, LinesAreCachedAndTheCacheIsBounded) {
    auto& fonts = FontLibrary::Instance();
    // The exact count of 2 below holds only from an empty cache, since other tests fill the same
    // singleton.
    fonts.ClearCache();
    const TextLine* a = &fonts.Line(kFontKorean, 24, "점수 100");
    EXPECT_EQ(a, &fonts.Line(kFontKorean, 24, "점수 100"));
    EXPECT_NE(a, &fonts.Line(kFontKorean, 25, "점수 100"));  // size is part of the key
    EXPECT_EQ(fonts.CachedLines(), 2u);
    fonts.SetCacheCapacity(3);
    for (int i = 0; i < 10; ++i) fonts.Line(kFontKorean, 24, std::to_string(i));
    EXPECT_EQ(fonts.CachedLines(), 3u);
    // The singleton outlives this test, so a capacity of 3 would stay in force for whatever runs
    // next.
    fonts.SetCacheCapacity(2048);
}

TEST(Text, UnknownFontFallsBackToTheDefault) {
    auto& fonts = FontLibrary::Instance();
    const TextLine& l = fonts.Line("NoSuchFont", 24, "abc");
    EXPECT_EQ(l.width, fonts.MeasureWidth(kFontDefault, 24, "abc"));
    EXPECT_GT(l.width, 0);
}

TEST(Text, WrapBreaksAtNewlinesWordsAndBetweenCjkCharacters) {
    auto& fonts = FontLibrary::Instance();
    // A width of 0 sets no limit, so only the newline breaks the text.
    EXPECT_EQ(fonts.Wrap(kFontKorean, 24, "a\nb", 0), (std::vector<std::string>{"a", "b"}));
    int w = fonts.MeasureWidth(kFontKorean, 24, "hello world");
    auto words = fonts.Wrap(kFontKorean, 24, "hello world hello", w);
    // The space at the break belongs to neither line.
    EXPECT_EQ(words, (std::vector<std::string>{"hello world", "hello"}));
    int cjk = fonts.MeasureWidth(kFontJapanese, 24, "あいう");
    auto jp = fonts.Wrap(kFontJapanese, 24, "あいうえおかき", cjk);
    // Seven characters at three to a line give 3 + 3 + 1.
    ASSERT_EQ(jp.size(), 3u);
    EXPECT_EQ(jp[0], "あいう");
    EXPECT_EQ(jp[2], "き");
    for (const auto& line : fonts.Wrap(kFontKorean, 24, "가나다라마바사아자차카타파하", 60))
        EXPECT_LE(fonts.MeasureWidth(kFontKorean, 24, line), 60) << line;
    // A word wider than the box still moves on, a few characters at a time.
    auto longWord = fonts.Wrap(kFontKorean, 24, "abcdefghijklmnop", 30);
    EXPECT_GT(longWord.size(), 2u);
    // Joining the pieces shows that no character was lost or doubled at a break.
    std::string joined;
    for (auto& s : longWord) joined += s;
    EXPECT_EQ(joined, "abcdefghijklmnop");
}
