// The quit question drawn headless in each language: the box, its dim, its buttons and its text
// must be on the picture, and the text must be the language's. The pictures are kept in the build
// folder (ui-screens/) for a look.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "MessageBoxFixture.h"
#include "platform/render/Image.h"
#include "platform/runner/SceneDump.h"

namespace mw::test {
namespace {

const render::Color kBackdrop{0.55f, 0.78f, 0.92f, 1};

bool Near(const render::Color& a, const render::Color& b, float tol = 0.04f) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

class QuitQuestionPicture : public MessageBoxTest {
protected:
    void SetUp() override {
        MessageBoxTest::SetUp();
        // The lobby behind the box, drawn below the registry's popups.
        GameObject* backdrop = GameObject::Create("Backdrop", canvas);
        backdrop->SetLayer(render::LayerMask::kUI);
        auto* rect = ui::RectOf(backdrop);
        rect->SetAnchors({0, 0}, {1, 1});
        rect->SetSizeDelta({0, 0});
        backdrop->AddComponent<ui::Image>()->SetColor(kBackdrop);
        PopupManager::Instance();
    }

    // The frame's pixel at a design point from the screen's centre (y up).
    render::Color At(const render::Image& f, float x, float y) {
        return f.PixelColor(static_cast<int>(f.Width() * 0.5f + x), static_cast<int>(f.Height() * 0.5f - y));
    }
    // Pixels of a design rectangle (centre, size) that pass a test.
    template <class F>
    int Count(const render::Image& f, float cx, float cy, float w, float h, F&& pass) {
        int n = 0;
        for (int y = static_cast<int>(cy - h / 2); y < static_cast<int>(cy + h / 2); ++y)
            for (int x = static_cast<int>(cx - w / 2); x < static_cast<int>(cx + w / 2); ++x)
                if (pass(At(f, static_cast<float>(x), static_cast<float>(y)))) ++n;
        return n;
    }
    // Which pixels of the message area carry ink, as a string of 0s and 1s.
    std::string InkMask(const render::Image& f) {
        std::string mask;
        for (int y = -80; y < 160; y += 2)
            for (int x = -260; x < 260; x += 2) mask += IsInk(At(f, static_cast<float>(x), static_cast<float>(y))) ? '1' : '0';
        return mask;
    }
    static bool IsInk(const render::Color& c) { return c.r + c.g + c.b < 1.5f; }
    static bool IsWhite(const render::Color& c) { return c.r > 0.9f && c.g > 0.9f && c.b > 0.9f; }
};

TEST_F(QuitQuestionPicture, ReadableInKoreanEnglishAndJapanese) {
    struct Case {
        const char* name;
        int32_t language;
        std::string message, cancel, ok, font;
    };
    const Case cases[] = {
        {"ko", language::Korean, "게임을 종료하시겠습니까?", "취소", "확인", render::kFontKorean},
        {"en", language::English, "Do you want to quit the game?", "Cancel", "OK", render::kFontKorean},
        {"ja", language::Japanese, "ゲームを終了しますか？", "キャンセル", "確認", render::kFontJapanese},
    };
    const std::string dir = BinaryDir() + "/ui-screens";
    std::filesystem::create_directories(dir);
    std::vector<std::string> masks;
    for (const Case& c : cases) {
        LocalizationManager::Instance()->SetCurrentLanuage(c.language);
        fonts->SetFont();
        PopupCommon* box = OpenQuitQuestion([] {});
        ASSERT_NE(box, nullptr);
        harness.Step(40);  // the opening and the dim have ended

        // What the scene holds.
        nlohmann::ordered_json dump = runner::DumpObject(box->gameObject());
        const std::string text = dump.dump();
        EXPECT_NE(text.find(nlohmann::ordered_json(c.message).dump()), std::string::npos) << c.name;
        EXPECT_NE(text.find(nlohmann::ordered_json(c.cancel).dump()), std::string::npos) << c.name;
        EXPECT_NE(text.find(nlohmann::ordered_json(c.ok).dump()), std::string::npos) << c.name;
        EXPECT_EQ(box->descText->font(), c.font) << c.name;
        EXPECT_EQ(box->textSmallApply->font(), c.font) << c.name;

        const render::Image& frame = pres->RenderNow();
        ASSERT_EQ(frame.Width(), render::Screen::width());
        EXPECT_TRUE(frame.SavePng(dir + "/quit-question-" + c.name + ".png")) << c.name;

        // The lobby shows darkened by the dim (black at 0.6) outside the box.
        EXPECT_TRUE(Near(At(frame, 0, 500), kBackdrop * render::Color{0.4f, 0.4f, 0.4f, 1})) << c.name;
        // The small layout's panel, its Cancel (grey) and OK (orange) buttons, its close button.
        EXPECT_TRUE(Near(At(frame, -270, 180), {1.0f, 0.97f, 0.90f, 1})) << c.name;
        EXPECT_TRUE(Near(At(frame, -140 - 100, -140 + 40), {0.62f, 0.62f, 0.66f, 1})) << c.name;
        EXPECT_TRUE(Near(At(frame, 140 + 100, -140 + 40), {0.96f, 0.55f, 0.18f, 1})) << c.name;
        EXPECT_TRUE(Near(At(frame, 256 - 28, 176 + 28), {0.85f, 0.30f, 0.27f, 1})) << c.name;
        // The large layout is off.
        EXPECT_FALSE(Near(At(frame, 0, 360), {1.0f, 0.97f, 0.90f, 1})) << c.name;
        // The message and both labels are drawn.
        EXPECT_GT(Count(frame, 0, 40, 520, 240, IsInk), 300) << c.name;
        EXPECT_GT(Count(frame, -140, -140, 200, 80, IsWhite), 80) << c.name;
        EXPECT_GT(Count(frame, 140, -140, 200, 80, IsWhite), 40) << c.name;
        masks.push_back(InkMask(frame));

        box->OnLeftButton();
        harness.Step();
    }
    // Each language drew its own text.
    EXPECT_NE(masks[0], masks[1]);
    EXPECT_NE(masks[1], masks[2]);
    EXPECT_NE(masks[0], masks[2]);
}

}  // namespace
}  // namespace mw::test
