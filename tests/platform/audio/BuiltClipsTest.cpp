// The clips the build synthesises from content/audio/recipes: each one decodes through the mixer the game plays
// it with, is as long as the clip table says (the game times effects by the table), and is not silence.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "support/TestPaths.h"

namespace fs = std::filesystem;

namespace {

// Opens an audio device on SDL's dummy driver for the life of the object. A failed step leaves
// open false, which the test checks before decoding, and the destructor closes the mixer only if
// it was opened.
struct Mixer {
    bool open = false;
    int rate = 0, channels = 0;
    Uint16 format = 0;
    Mixer() {
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
        if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) return;
        // Reads back the rate, format and channels in use, because the mixer converts loaded clips
        // to them and the length calculation needs the same values.
        open = Mix_QuerySpec(&rate, &format, &channels) != 0;
    }
    ~Mixer() {
        if (open) Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
};

std::vector<std::string> RecipeNames() {
    std::vector<std::string> names;
    std::error_code ec;
    // With the error code, a missing folder gives an empty list instead of an exception, and the
    // caller then fails on the empty list.
    for (const auto& e : fs::directory_iterator(mw::test::TestSourceDir() + "/content/audio/recipes", ec))
        if (e.path().extension() == ".sox") names.push_back(e.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST(BuiltClips, EveryRecipeDecodesAtTheTablesLengthAndIsHeard) {
    const fs::path built = fs::path(mw::test::TestBinaryDir()) / "package" / "content" / "audio";
    if (!fs::exists(built / "clips.json")) GTEST_SKIP() << "built without the art and sound steps (MW_BUILD_ART=OFF)";
    mw::audio::ClipTable table;
    ASSERT_TRUE(table.LoadFile((built / "clips.json").string()));
    const std::vector<std::string> names = RecipeNames();
    ASSERT_FALSE(names.empty());
    Mixer mixer;
    ASSERT_TRUE(mixer.open) << Mix_GetError();
    ASSERT_EQ(SDL_AUDIO_BITSIZE(mixer.format), 16);
    // Two bytes a sample, as checked above. At 44100 Hz in stereo this is 176400 bytes a second,
    // so a chunk of 35280 bytes lasts 0.2 s.
    const double bytesPerSecond = static_cast<double>(mixer.rate) * mixer.channels * 2;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        mw::audio::ClipRef clip = table.Find(name);
        ASSERT_TRUE(clip) << "a recipe for a clip the table does not have";
        const fs::path file = built / clip->file;
        ASSERT_TRUE(fs::exists(file)) << file;
        Mix_Chunk* chunk = Mix_LoadWAV(file.string().c_str());
        ASSERT_NE(chunk, nullptr) << Mix_GetError();
        const double seconds = chunk->alen / bytesPerSecond;
        // The tolerance scales with the clip: a table length of 0.5 s accepts 0.45 to 0.55 s.
        EXPECT_NEAR(seconds, clip->length, clip->length * 0.1);
        int peak = 0;
        const auto* samples = reinterpret_cast<const int16_t*>(chunk->abuf);
        // alen counts bytes, so half of it is the number of samples over all channels. Each is
        // widened to int first because the absolute value of -32768 does not fit in 16 bits.
        for (Uint32 i = 0; i < chunk->alen / 2; ++i) peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
        // The loudest sample must exceed 1638, about five percent of full scale.
        EXPECT_GT(peak, 32767 / 20) << "nearly silent";
        Mix_FreeChunk(chunk);
    }
}
