/*
 * Drives the game without a window: script text is parsed into commands, a ScriptRunner plays them
 * on the engine, and the results are read back from labels, logged errors, PNG screenshots and a
 * JSON dump of the scenes. The parser, wait and flag tests need no engine. The others use a
 * fixture that must call Build first, because the paths and pixel positions in their scripts refer
 * to that screen. Its button turns the lamp green and changes the Korean label, so either change
 * proves that a tap landed.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "platform/runner/FrameCapture.h"
#include "platform/runner/GameHooks.h"
#include "platform/runner/HeadlessRunner.h"
#include "platform/runner/SceneDump.h"
#include "platform/runner/Script.h"
#include "tests/platform/render/PresentationFixture.h"

using namespace mw;
using mw::testpres::Near;
using mw::testpres::PresentationTest;
using K = runner::ScriptCommand::Kind;

TEST(Script, ParsesEveryCommandAndNamesBadLines) {
    auto r = runner::ParseScript(
        "# a comment\n"
        "tap Canvas/Popup/OK\n"
        "tap 360 640   # design pixels\n"
        "tap Canvas/Shop Popup/Buy\n"
        "back\n"
        "focus off\n"
        "focus on\n"
        "wait 30\n"
        "wait 1.5s\n"
        "\n"
        "screenshot lobby\n"
        "dump out/tree.json\n");
    EXPECT_TRUE(r.errors.empty());
    ASSERT_EQ(r.commands.size(), 10u);
    EXPECT_EQ(r.commands[0].kind, K::TapPath);
    EXPECT_EQ(r.commands[0].text, "Canvas/Popup/OK");
    EXPECT_EQ(r.commands[1].kind, K::TapPoint);
    // The comment after the numbers is cut off before they are read.
    EXPECT_FLOAT_EQ(r.commands[1].y, 640);
    // A path runs to the end of the line, so object names may contain spaces.
    EXPECT_EQ(r.commands[2].text, "Canvas/Shop Popup/Buy");
    EXPECT_EQ(r.commands[3].kind, K::Back);
    EXPECT_FALSE(r.commands[4].on);
    EXPECT_TRUE(r.commands[5].on);
    EXPECT_EQ(r.commands[6].frames, 30);
    EXPECT_FLOAT_EQ(r.commands[7].seconds, 1.5f);
    EXPECT_EQ(r.commands[8].text, "lobby");
    EXPECT_EQ(r.commands[9].line, 12);

    // A bare path waits for the object to show, " = " for its exact text and " ~ " for a part of
    // its text.
    auto until = runner::ParseScript(
        "until Canvas/Shop Popup/Buy\n"
        "until Canvas/Lobby/State = event drawer open\n"
        "until Log ~ a = b\n");
    ASSERT_EQ(until.commands.size(), 3u);
    EXPECT_EQ(until.commands[0].kind, K::Until);
    EXPECT_EQ(until.commands[0].text, "Canvas/Shop Popup/Buy");
    EXPECT_FALSE(until.commands[0].hasExpected);
    EXPECT_EQ(until.commands[1].text, "Canvas/Lobby/State");
    EXPECT_TRUE(until.commands[1].hasExpected);
    EXPECT_EQ(until.commands[1].expected, "event drawer open");
    EXPECT_FALSE(until.commands[1].contains);
    EXPECT_EQ(until.commands[2].text, "Log");
    EXPECT_TRUE(until.commands[2].contains);
    // Only the first operator splits the line, so a later " = " stays in the expected text.
    EXPECT_EQ(until.commands[2].expected, "a = b");

    // Each of the nine lines gives one error and no command. A screenshot name may not climb out
    // of its folder, and an until with an operator still needs a path before it.
    auto bad = runner::ParseScript(
        "tap\nwait soon\nwait -3\nfocus maybe\njump 3\nscreenshot ../x\nback now\nuntil\nuntil  = x\n");
    EXPECT_TRUE(bad.commands.empty());
    ASSERT_EQ(bad.errors.size(), 9u);
    // Searching backwards from position 0 can match only at the start, so this tests the prefix.
    // Line numbers count from 1, and "wait soon" is the second line.
    EXPECT_EQ(bad.errors[1].rfind("line 2:", 0), 0u);
}

TEST(Script, TapCellTakesACellsXAndY) {
    auto r = runner::ParseScript("tap cell 3 0\ntap cell 0 8  # top left of a tall board\n");
    ASSERT_TRUE(r.errors.empty());
    ASSERT_EQ(r.commands.size(), 2u);
    EXPECT_EQ(r.commands[0].kind, K::TapCell);
    EXPECT_FLOAT_EQ(r.commands[0].x, 3);
    EXPECT_FLOAT_EQ(r.commands[0].y, 0);
    EXPECT_FLOAT_EQ(r.commands[1].y, 8);
    // A missing, extra, negative, non-numeric or fractional index is an error. None of these lines
    // falls back to a tap on an object path that begins with "cell".
    auto bad = runner::ParseScript(
        "tap cell\ntap cell 1\ntap cell 1 2 3\ntap cell -1 0\ntap cell a b\ntap cell 1.5 2\n");
    EXPECT_TRUE(bad.commands.empty());
    EXPECT_EQ(bad.errors.size(), 6u);
}

TEST(Script, WaitsAreBoundedAndTakeAnIntsWorthOfFramesAtMost) {
    struct Case {
        const char* line;
        bool ok;
    };
    // Both limits are inclusive. 1e30 still fits a float, so only the limit can turn it away,
    // while 1e400 is beyond even a double and already overflows when the number is read.
    const Case cases[] = {
        {"wait 10000000", true},  {"wait 10000001", false}, {"wait 100000s", true},
        {"wait 100001s", false},  {"wait 1e30s", false},    {"wait 1e400s", false},
    };
    for (const Case& c : cases) {
        auto r = runner::ParseScript(c.line);
        EXPECT_EQ(r.commands.size(), c.ok ? 1u : 0u) << c.line;
        EXPECT_EQ(r.errors.size(), c.ok ? 0u : 1u) << c.line;
    }
    // Seconds divided by the step give frames: 1.5 s at 60 steps a second is 90. In the next line
    // neither 0.1 nor 1/60 is exact in binary, and the result must still be 6, not 5 or 7.
    EXPECT_EQ(runner::WaitFrames(1.5f, 1.0f / 60), 90);
    EXPECT_EQ(runner::WaitFrames(0.1f, 1.0f / 60), 6);
    EXPECT_EQ(runner::WaitFrames(0, 1.0f / 60), 0);
    // A step so small that even an allowed wait is more frames than an int holds.
    EXPECT_EQ(runner::WaitFrames(runner::kMaxWaitSeconds, 1e-30f), runner::kMaxWaitFrames);
}

TEST(RunFlags, TakeTheRunnersFlagsAndLeaveTheRest) {
    const char* argv[] = {"mirthwell", "--headless", "--script", "s.txt", "--data-dir", "d", "--fixed-dt", "0.05",
                          "--dump", "x.json", "--screenshot-dir", "shots", "--frames", "7"};
    runner::RunOptions o;
    std::vector<std::string> rest;
    std::string err;
    ASSERT_TRUE(runner::ParseRunFlags(14, const_cast<char**>(argv), o, rest, err)) << err;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.script, "s.txt");
    EXPECT_FLOAT_EQ(o.fixedDt, 0.05f);
    EXPECT_EQ(o.frames, 7);
    // Unknown flags and their values are passed on in their order, without the program's name.
    EXPECT_EQ(rest, (std::vector<std::string>{"--data-dir", "d"}));
    const char* until[] = {"m", "--until-seconds", "2.5"};
    ASSERT_TRUE(runner::ParseRunFlags(3, const_cast<char**>(until), o, rest, err)) << err;
    EXPECT_FLOAT_EQ(o.untilSeconds, 2.5f);
    const char* bad3[] = {"m", "--until-seconds", "-1"};
    EXPECT_FALSE(runner::ParseRunFlags(3, const_cast<char**>(bad3), o, rest, err));
    // A step of 0 would never move time forward, so it is refused like a malformed number.
    const char* bad1[] = {"m", "--fixed-dt", "0"};
    // The flag is the last argument and has no value to take, so parsing must stop with an error
    // and not read past argc.
    const char* bad2[] = {"m", "--script"};
    EXPECT_FALSE(runner::ParseRunFlags(3, const_cast<char**>(bad1), o, rest, err));
    EXPECT_FALSE(runner::ParseRunFlags(2, const_cast<char**>(bad2), o, rest, err));

    // The same options object has been through all the parses above, good and bad, and none of
    // them gave a seed.
    EXPECT_FALSE(o.seeded);
    const char* seed[] = {"m", "--seed", "18446744073709551615"};
    ASSERT_TRUE(runner::ParseRunFlags(3, const_cast<char**>(seed), o, rest, err)) << err;
    EXPECT_TRUE(o.seeded);
    // This is 2^64 - 1, the largest 64-bit seed. It must come through whole, without a detour
    // through a signed or floating-point type.
    EXPECT_EQ(o.seed, 18446744073709551615ull);
    // A plain strtoull would accept "-1" and wrap it round to the largest seed, so the sign has to
    // be refused separately. The long number is 2^64, one more than fits.
    for (const char* v : {"-1", "x", "", "18446744073709551616", "3.5"}) {
        const char* badSeed[] = {"m", "--seed", v};
        EXPECT_FALSE(runner::ParseRunFlags(3, const_cast<char**>(badSeed), o, rest, err)) << v;
    }
}

namespace {

const render::Color kRed{0.85f, 0.2f, 0.2f, 1}, kGreen{0.2f, 0.8f, 0.3f, 1}, kInk{1, 1, 1, 1};

// A small screen: a background, a Korean and a Japanese label, a lamp and a button that lights it.
class Headless : public PresentationTest {
protected:
    // Offsets count from the parent's centre with y up. The popup sits at the centre of the 720 x
    // 1280 canvas, so its children's offsets are also offsets from the screen's centre: the OK
    // button at (0, -200) is at (360, 640 + 200) = (360, 840) counted from the top left. The tests
    // below rely on these numbers.
    void Build() {
        GameObject* canvas = MakeCanvas("Canvas");
        MakeImage(canvas, "Background", 0, 0, 720, 1280, {0.16f, 0.18f, 0.3f, 1});
        GameObject* popup = MakeImage(canvas, "Popup", 0, 0, 560, 700, {0.25f, 0.27f, 0.42f, 1})->gameObject();
        ko = Label(popup, "Korean", "안녕하세요, 셰프!", 0, 250, render::kFontKorean);
        ja = Label(popup, "Japanese", "こんにちは、シェフ！", 0, 170, render::kFontJapanese);
        lamp = MakeImage(popup, "Lamp", 0, 40, 120, 120, kRed);
        ui::Button* ok = MakeButton(popup, "OK", 0, -200, 260, 100);
        ok->GetComponent<ui::Image>()->SetColor({0.95f, 0.75f, 0.3f, 1});
        ui::Text* okLabel = Label(ok->gameObject(), "Label", "확인 OK", 0, 0, render::kFontKoreanBold);
        okLabel->SetColor({0.1f, 0.1f, 0.1f, 1});
        // The handler captures the fixture, so lamp and ko must still be there whenever the button
        // is clicked.
        ok->onClick().SubscribeForLifetime([this] {
            lamp->SetColor(kGreen);
            ko->SetText("눌렀어요");
        });
    }
    ui::Text* Label(GameObject* parent, const char* name, const char* text, float x, float y, const char* font) {
        GameObject* go = GameObject::Create(name, parent);
        // The new object takes its parent's layer, so that it is drawn and hit together with the
        // rest of the canvas.
        go->SetLayer(parent->layer());
        auto* t = go->AddComponent<ui::Text>();
        t->SetText(text);
        t->SetFont(font);
        t->SetFontSize(44);
        t->SetColor(kInk);
        t->SetAlignment(ui::TextAnchor::MiddleCenter);
        auto* rt = ui::RectOf(go);
        // Ink scans a box of this size, 260 to either side and 35 up and down. Change the two
        // together.
        rt->SetSizeDelta({520, 70});
        rt->SetAnchoredPosition({x, y});
        return t;
    }
    // Ink pixels of the label colour inside a label's box (frame pixels, y down).
    static int Ink(const render::Image& f, float cx, float cy) {
        int n = 0;
        // The offset from the centre, y up, becomes a frame row, y down. For cy = 250 the rows are
        // 355 to 424, and for cx = 0 the columns are 100 to 619. The small tolerance leaves out
        // edge pixels blended with the popup behind them.
        for (int y = static_cast<int>(640 - cy - 35); y < static_cast<int>(640 - cy + 35); ++y)
            for (int x = static_cast<int>(360 + cx - 260); x < static_cast<int>(360 + cx + 260); ++x)
                if (Near(f.PixelColor(x, y), kInk, 0.05f)) ++n;
        return n;
    }
    ui::Text* ko = nullptr;
    ui::Text* ja = nullptr;
    ui::Image* lamp = nullptr;
};

// Searches depth first and returns the first node of that name, or null. The pointer leads into
// the tree that was passed in, so it is good only while that tree lives and is not changed.
const nlohmann::json* FindNode(const nlohmann::json& node, const std::string& name) {
    // The type is checked first because value() throws on anything but an object.
    if (node.is_object() && node.value("name", "") == name) return &node;
    for (const char* key : {"scenes", "objects", "children"})
        if (node.is_object() && node.contains(key))
            for (const auto& c : node[key])
                if (auto* hit = FindNode(c, name)) return hit;
    return nullptr;
}

}  // namespace

TEST_F(Headless, AScriptTapsTheButtonAndTheDumpAndScreenshotShowIt) {
    Build();
    namespace fs = std::filesystem;
    fs::path dir = fs::path(mw::testpres::BinaryDir()) / "presentation_headless";
    // Files left by an earlier run could otherwise satisfy the checks below.
    fs::remove_all(dir);
    runner::RunOptions o;
    o.screenshotDir = dir.string();
    // At 30 steps a second the script's "wait 0.1s" comes to 3 frames.
    o.fixedDt = 1.0f / 30;
    runner::ScriptRunner run(harness.engine(), *pres, o);
    // The order matters: the first picture must precede the tap, and the second picture and the
    // dump must follow it to show the green lamp and the new text.
    auto script = runner::ParseScript("wait 2\nscreenshot before\ntap Canvas/Popup/OK\nwait 0.1s\nscreenshot after\ndump " +
                                      (dir / "tree.json").string() + "\n");
    ASSERT_TRUE(script.errors.empty());
    EXPECT_EQ(run.Run(script.commands), 0);

    std::ifstream in(dir / "tree.json");
    ASSERT_TRUE(in.good());
    nlohmann::json tree = nlohmann::json::parse(in);
    const nlohmann::json* korean = FindNode(tree, "Korean");
    ASSERT_NE(korean, nullptr);
    EXPECT_EQ((*korean)["text"], "눌렀어요");
    EXPECT_EQ((*FindNode(tree, "Japanese"))["text"], "こんにちは、シェフ！");
    const nlohmann::json* okNode = FindNode(tree, "OK");
    ASSERT_NE(okNode, nullptr);
    EXPECT_EQ((*okNode)["active"], true);
    EXPECT_EQ((*okNode)["size"], nlohmann::json::array({260.0, 100.0}));
    // The dumped position is relative to the parent, the same (0, -200) that Build gave the
    // button.
    EXPECT_EQ((*okNode)["position"], nlohmann::json::array({0.0, -200.0, 0.0}));

    auto before = render::Image::Load((dir / "before.png").string());
    auto after = render::Image::Load((dir / "after.png").string());
    ASSERT_TRUE(before && after);
    EXPECT_EQ(after->Width(), 720);
    EXPECT_EQ(after->Height(), 1280);
    // Image rows count downwards, so 40 above the centre is row 640 - 40 = 600.
    EXPECT_TRUE(Near(before->PixelColor(360, 600), kRed));   // the lamp, 40 above the centre
    EXPECT_TRUE(Near(after->PixelColor(360, 600), kGreen));
    // The button covers columns 230 to 490. Column 240 is inside its left edge and clear of the
    // dark label in the middle.
    EXPECT_TRUE(Near(after->PixelColor(360 - 120, 840), {0.95f, 0.75f, 0.3f, 1}));  // the button's face
    EXPECT_GT(Ink(*before, 0, 250), 400);  // Korean text
    EXPECT_GT(Ink(*before, 0, 170), 400);  // Japanese text
    // The new text is shorter than the greeting, hence the lower bound.
    EXPECT_GT(Ink(*after, 0, 250), 200);   // the new Korean text
    EXPECT_NE(Ink(*before, 0, 250), Ink(*after, 0, 250));
    EXPECT_TRUE(Near(after->PixelColor(20, 20), {0.16f, 0.18f, 0.3f, 1}));  // the background corner
}

TEST_F(Headless, TapsOnMissingObjectsFailAndTapsAtPointsRoute) {
    Build();
    runner::RunOptions o;
    runner::ScriptRunner run(harness.engine(), *pres, o);
    auto script = runner::ParseScript("tap Canvas/Popup/Nope\ntap 360 840\n");
    // The missing object fails its own line without ending the run, so the second tap is still
    // made.
    EXPECT_EQ(run.Run(script.commands), 1);
    EXPECT_TRUE(harness.LoggedError("Canvas/Popup/Nope"));
    EXPECT_EQ(ko->text(), "눌렀어요");  // the tap at the button's design point clicked it
}

// "tap cell" taps where the game says the cell is, and fails its line where the game has none.
TEST_F(Headless, TapCellTapsTheGamesPointForTheCell) {
    Build();
    runner::RunOptions o;
    runner::ScriptRunner run(harness.engine(), *pres, o);
    const auto script = runner::ParseScript("tap cell 2 5\n").commands;
    EXPECT_EQ(run.Run(script), 1);  // no game hooks
    EXPECT_TRUE(harness.LoggedError("cannot tap cell 2 5"));

    // The hook below writes here by reference, so it must not be called once this test has
    // returned.
    std::vector<std::pair<int, int>> asked;
    runner::GameHooks hooks;
    hooks.cellScreenPoint = [&](int x, int y, Vector2& screen, std::string& why) {
        asked.emplace_back(x, y);
        if (x != 2) {
            why = "no block there";
            return false;
        }
        // Screen points count y from the bottom while script points count it from the top: 1280 -
        // 840 = 440.
        screen = {360, 1280 - 840};  // the button's design point
        return true;
    };
    hooks.addToDump = [](nlohmann::ordered_json& dump) { dump["board"] = {{"state", "PLAYING"}}; };
    // From here on the hooks apply to every runner and dump, not just to this test's runner:
    // DumpScenes takes no argument and still finds them.
    auto installed = runner::InstallGameHooks(hooks);
    EXPECT_EQ(run.Run(script), 0);
    EXPECT_EQ(ko->text(), "눌렀어요");
    EXPECT_EQ(run.Run(runner::ParseScript("tap cell 4 1\n").commands), 1);
    EXPECT_TRUE(harness.LoggedError("cannot tap cell 4 1: no block there"));
    // Each tap asks the game once, and the run before the hooks were installed left no entry.
    EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{2, 5}, {4, 1}}));
    EXPECT_EQ(runner::DumpScenes()["board"]["state"], "PLAYING");
    // Taking the hooks out again keeps the board out of later dumps and ends the use of the local
    // list.
    installed.Restore();
    EXPECT_FALSE(runner::DumpScenes().contains("board"));
}

TEST_F(Headless, AHiddenButtonCannotBeTappedByPath) {
    Build();
    GameObject::Find("Canvas/Popup/OK")->SetActive(false);
    runner::RunOptions o;
    runner::ScriptRunner run(harness.engine(), *pres, o);
    EXPECT_EQ(run.Run(runner::ParseScript("tap Canvas/Popup/OK\n").commands), 1);
    // The greeting is unchanged, so the failed line did not press the button either.
    EXPECT_EQ(ko->text(), "안녕하세요, 셰프!");
}

TEST_F(Headless, FocusAndBackReachTheGame) {
    Build();
    runner::RunOptions o;
    runner::ScriptRunner run(harness.engine(), *pres, o);
    EXPECT_EQ(run.Run(runner::ParseScript("focus off\n").commands), 0);
    EXPECT_FALSE(harness.engine().hasFocus());
    // Back comes last because a key counts as down only in its own frame; a wait after it would
    // run past the frame checked below.
    EXPECT_EQ(run.Run(runner::ParseScript("focus on\nback\n").commands), 0);
    EXPECT_TRUE(harness.engine().hasFocus());
    EXPECT_TRUE(input::Input::backKeyDown());  // in the frame the back line ran
}

namespace {
// Counts frames, and shows on a label what another thread has said, as a network answer would arrive.
class Mailbox : public Component {
public:
    // Set by the sender thread and read by Update, hence atomic. The label itself is touched only
    // in Update, on the thread that runs the frames.
    std::atomic<bool> arrived{false};
    ui::Text* label = nullptr;
    // Update counts here while the sender thread polls the value, so this is atomic too.
    std::atomic<int> frames{0};
    void Update() override {
        ++frames;
        if (arrived && label) label->SetText("delivered");
    }
};
}  // namespace

TEST_F(Headless, UntilWaitsInRealTimeForWhatAnotherThreadBrings) {
    Build();
    auto* box = GameObject::Find("Canvas/Popup")->AddComponent<Mailbox>();
    // The label is a plain pointer, so it is set before the other thread exists.
    box->label = ko;
    runner::RunOptions o;
    runner::ScriptRunner run(harness.engine(), *pres, o);
    // The answer comes once the script has waited some frames for it, however slowly they run.
    constexpr int kFramesBefore = 5;
    // The sender waits until five frames have run and then lets the text through. Its 30-second
    // limit keeps the join below from hanging if no frames come.
    std::thread sender([box] {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (box->frames < kFramesBefore && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        box->arrived = true;
    });
    const auto start = std::chrono::steady_clock::now();
    // "liver" is found inside "delivered", so the line passes on a partial match.
    const int failed = run.Run(runner::ParseScript("until Canvas/Popup/Korean ~ liver\n").commands);
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The thread uses box, and destroying a joinable thread would end the program, so it is joined
    // before anything is checked.
    sender.join();
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(ko->text(), "delivered");
    // Frames keep pace with the clock: no more than one per fixed delta of the time waited.
    EXPECT_LE(box->frames, static_cast<int>(elapsed / o.fixedDt) + 2);
    // The bound above grows with the time waited: 0.52 s at a step of 0.05 s allows 10 + 2 frames,
    // the 2 leaving room for rounding down and for a frame at the edge.
    EXPECT_GE(box->frames, kFramesBefore);

    // Something already there is no wait at all; a path never shown fails after the limit, naming it.
    box->frames = 0;
    // Both conditions already hold, the second because the text delivered above is still on the
    // label. A frame count of 0 shows that until checks before it runs a frame.
    auto present = runner::ParseScript("until Canvas/Popup/OK\nuntil Canvas/Popup/Korean = delivered\n");
    EXPECT_EQ(run.Run(present.commands), 0);
    EXPECT_EQ(box->frames, 0);
    runner::RunOptions quick;
    // The next wait is bound to fail, so a short limit keeps the test quick.
    quick.untilSeconds = 0.1f;
    runner::ScriptRunner impatient(harness.engine(), *pres, quick);
    EXPECT_EQ(impatient.Run(runner::ParseScript("until Canvas/Popup/Korean = never\n").commands), 1);
    EXPECT_TRUE(harness.LoggedError("'Canvas/Popup/Korean' reading \"never\" did not show within"));
}

TEST_F(Headless, ScreenCaptureCopiesTheClampedRectangleOfTheFrame) {
    Build();
    runner::FrameCapture capture(*pres);
    sdk::CapturedImage img;
    // The lamp: 120 x 120 at 40 above the centre, i.e. frame rows 540..660; asked partly off the frame too.
    ASSERT_TRUE(capture.Capture({300, 540, 120, 120}, img));
    EXPECT_EQ(img.width, 120);
    EXPECT_EQ(img.height, 120);
    // 0.85 * 255 + 0.5 = 217.25, which is cut to 217. Index 0 is the top left pixel, so this also
    // shows that the copy starts at the lamp's own corner.
    EXPECT_EQ(img.pixels[0], static_cast<uint8_t>(0.85f * 255 + 0.5f));  // red channel of the lamp's corner
    // Only 720 - 700 = 20 columns and 1280 - 1270 = 10 rows lie inside the frame, and the picture
    // shrinks to them.
    ASSERT_TRUE(capture.Capture({700, 1270, 100, 100}, img));
    EXPECT_EQ(img.width, 20);
    EXPECT_EQ(img.height, 10);
    // Column 800 is beyond the frame's 720, so nothing is left to copy and the call fails instead
    // of giving an empty picture.
    EXPECT_FALSE(capture.Capture({800, 0, 10, 10}, img));
}
