/*
 * Tests the layer under the audio sources: the clip table, which reads lengths and file names from
 * JSON, and two backends that turn a clip into a timed voice. Voices are started from a clip and
 * moved on by explicit Update calls, so no test waits in real time. The silent backend times
 * voices alone, while the SDL one also opens a mixer and loads files, but must keep the same
 * timing when a file is missing.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Log.h"
#include "support/TestPaths.h"

using namespace mw::audio;

namespace {
// Collects log entries for as long as it lives, then puts the previous sink back. The sink holds a
// pointer to this object, so it must stay where it was built and not be copied.
struct LogCapture {
    std::vector<mw::log::Entry> entries;
    mw::log::Sink prev;
    LogCapture() { prev = mw::log::SetSink([this](const mw::log::Entry& e) { entries.push_back(e); }); }
    ~LogCapture() { mw::log::SetSink(prev); }
};

ClipRef Clip(const std::string& name, float length, const std::string& file = {}) {
    auto c = std::make_shared<AudioClip>();
    c->name = name;
    c->length = length;
    c->file = file;
    return c;
}
}  // namespace

TEST(ClipTable, LoadsLengthsAndSkipsBadEntries) {
    ClipTable t;
    LogCapture log;
    // Entry b has a negative length and c has none, so both are dropped with one log entry each; d
    // has no file and is still kept.
    ASSERT_TRUE(t.LoadJson(R"({"clips": {"a": {"length": 0.5, "file": "a.ogg"}, "b": {"length": -1},
                                          "c": {"file": "c.ogg"}, "d": {"length": 2}}})", "/snd"));
    EXPECT_EQ(t.Size(), 2u);
    EXPECT_FLOAT_EQ(t.Find("a")->length, 0.5f);
    EXPECT_EQ(t.Find("a")->file, "a.ogg");
    EXPECT_EQ(t.Find("d")->file, "");
    EXPECT_FALSE(t.Find("b"));
    EXPECT_FALSE(t.Find("c"));
    EXPECT_EQ(log.entries.size(), 2u);
    EXPECT_FALSE(t.LoadJson("[1, 2]", "/x"));
    EXPECT_FALSE(t.LoadJson("{", "/x"));
    EXPECT_EQ(t.Size(), 2u);  // a bad file leaves the table as it was
    EXPECT_EQ(t.Folder(), "/snd");
}

TEST(ClipTable, TheContentTableLoads) {
    ClipTable t;
    ASSERT_TRUE(t.LoadFile(mw::test::TestSourceDir() + "/content/audio/clips.json"));
    ASSERT_TRUE(t.Find("zib_sfx_button_tap"));
    EXPECT_GT(t.Find("zib_sfx_button_tap")->length, 0);
}

TEST(SilentAudio, TimesEachVoiceByItsClipLength) {
    SilentAudio a;
    Voice once = a.Start(Clip("pop", 0.35f), 1, false);
    Voice loop = a.Start(Clip("tick", 0.1f), 1, true);
    // Zero is the handle for no voice, which is also what starting a null clip returns below.
    ASSERT_NE(once, 0u);
    EXPECT_NE(once, loop);
    a.Update(0.25f);
    EXPECT_TRUE(a.IsPlaying(once));
    a.Update(0.125f);  // 0.375 >= 0.35
    EXPECT_FALSE(a.IsPlaying(once));
    EXPECT_TRUE(a.IsPlaying(loop));
    a.Stop(loop);
    EXPECT_FALSE(a.IsPlaying(loop));
    a.Stop(loop);  // stopping twice is harmless
    EXPECT_EQ(a.Start(nullptr, 1, false), 0u);
    EXPECT_EQ(a.ActiveVoices(), 0u);
}

TEST(SdlAudio, AMissingFileLogsOnceAndStillTimesTheClip) {
    // SDL reads the driver name when audio is initialised, so this must come before Create.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto dir = std::filesystem::temp_directory_path() / "mw_audio_test";
    std::filesystem::create_directories(dir);
    // A real 0.1 s WAV, so the mixer path that loads a file runs too.
    {
        std::ofstream w(dir / "beep.wav", std::ios::binary);
        const uint32_t rate = 22050, n = 2205;
        auto u32 = [&](uint32_t v) { w.write(reinterpret_cast<const char*>(&v), 4); };
        auto u16 = [&](uint16_t v) { w.write(reinterpret_cast<const char*>(&v), 2); };
        // The comma operators fix the order of the header fields. The data is n * 2 = 4410 bytes,
        // and the RIFF size counts 36 header bytes on top of that; 2205 samples at 22050 Hz last
        // 0.1 s.
        w.write("RIFF", 4), u32(36 + n * 2), w.write("WAVEfmt ", 8), u32(16), u16(1), u16(1), u32(rate),
            u32(rate * 2), u16(2), u16(16), w.write("data", 4), u32(n * 2);
        for (uint32_t i = 0; i < n; ++i) u16(static_cast<uint16_t>((i % 50) * 400));
    }
    // Loads no clips but sets the shared table's folder to the temporary directory, where beep.wav
    // is found.
    ClipTable::Instance().LoadJson(R"({"clips": {}})", dir.string());
    auto sdl = SdlAudio::Create();
    ASSERT_TRUE(sdl) << "the dummy SDL audio driver should always open";
    // Capturing starts after the device is open, so the count below covers only the voices started
    // here.
    LogCapture log;
    auto missing = Clip("ghost", 0.5f, "ghost.ogg");
    Voice v1 = sdl->Start(missing, 1, false);
    Voice v2 = sdl->Start(missing, 1, false);
    Voice real = sdl->Start(Clip("beep", 0.1f, "beep.wav"), 0.5f, false);
    EXPECT_EQ(log.entries.size(), 1u);  // one warning for the missing file, none for the second play
    EXPECT_TRUE(sdl->IsPlaying(v1) && sdl->IsPlaying(v2) && sdl->IsPlaying(real));
    sdl->Update(0.25f);
    EXPECT_FALSE(sdl->IsPlaying(real));
    EXPECT_TRUE(sdl->IsPlaying(v1));
    sdl->Update(0.25f);
    EXPECT_FALSE(sdl->IsPlaying(v1));
    sdl.reset();
    std::filesystem::remove_all(dir);
}
