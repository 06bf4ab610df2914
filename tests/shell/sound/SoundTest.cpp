/*
 * Checks the effect, jingle and music players behind the sound manager without making a sound.
 * Play calls turn ids into clip names, the clip table gives their lengths, and a recording back
 * end notes each start while the harness moves time on frame by frame. Tests compare those starts
 * with the state of the audio sources. The back end, clip table and manager are shared through
 * static access, so the fixture sets up the first two before a test touches the manager.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioClip.h"
#include "platform/io/Preferences.h"
#include "platform/runner/Presentation.h"
#include "shell/prefs/PrefsManager.h"
#include "shell/sound/SoundManager.h"
#include "support/EngineHarness.h"
#include "../records/TempDataFolder.h"

namespace mw::test {
namespace {

// The silent back end's timing, plus a list of every clip started.
class RecordingAudio final : public audio::AudioBackend {
public:
    const char* Name() const override { return "recording"; }
    std::vector<std::string> started;
    std::vector<float> startVolumes;
    // Counts exact name matches. A start at volume 0 is included, so an unheard play must be told
    // apart through startVolumes.
    int Count(const std::string& clip) const {
        int n = 0;
        for (const auto& s : started) n += s == clip;
        return n;
    }

protected:
    // Only the start is intercepted; how long a voice plays is left to the base class.
    void OnStart(VoiceState& v, float volume) override {
        started.push_back(v.clip->name);
        startVolumes.push_back(volume);
    }
};

// The lengths, in seconds, keep the cases apart: music outlasts the tests here, a jingle ends
// within eleven steps of 0.1, and an effect takes five steps of 0.05.
constexpr float kMusicLength = 30;
constexpr float kJingleLength = 1;
constexpr float kEffectLength = 0.25f;

class Sound : public EngineTest {
protected:
    void SetUp() override {
        runner::InstallPresentation(harness.engine());
        auto owned = std::make_unique<RecordingAudio>();
        // The pointer is taken before ownership moves to the audio system; it is valid only while
        // this back end stays installed.
        audio = owned.get();
        audio::SetBackend(std::move(owned));
        harness.SetDefaultDelta(0.1);  // one fade step per frame
        auto& clips = audio::ClipTable::Instance();
        for (auto n : kE_BGMClipNames) clips.Put(std::string(n), kMusicLength);
        for (auto n : kE_JingleClipNames) clips.Put(std::string(n), kJingleLength);
        for (auto n : kE_SFXClipNames) clips.Put(std::string(n), kEffectLength);
    }
    // The table outlives the test, so its clips are removed for whatever runs next.
    void TearDown() override { audio::ClipTable::Instance().Clear(); }

    static SoundManager& sound() { return *SoundManager::Instance(); }
    static BGMPlayer& bgm() { return *sound().bgm(); }
    // The cast is unchecked: it holds only while the music player's back end is a BGMPlayerEditor.
    static audio::AudioSource& musicSource() {
        return *static_cast<BGMPlayerEditor*>(bgm().soundPlayer())->audioSource();
    }
    // Gives "" when nothing plays, even if the source still holds a clip from before.
    static std::string MusicClip() {
        const audio::AudioSource& s = musicSource();
        return s.isPlaying() && s.clip() ? s.clip()->name : "";
    }

    RecordingAudio* audio = nullptr;
};

// ---- effects ----

TEST_F(Sound, AnEffectSoundsAtMostOnceAFrame) {
    SFXPlayer& sfx = *sound().sfx();
    sfx.Play(E_SFX::zib_sfx_block_pop);
    sfx.Play(E_SFX::zib_sfx_block_pop);
    sfx.Play(E_SFX::zib_sfx_block_pop);
    sfx.Play(E_SFX::zib_sfx_button_tap);
    // The limit is per effect and not per player: the repeated pop counts once, and the tap in the
    // same frame still sounds.
    EXPECT_EQ(audio->Count("zib_sfx_block_pop"), 1);
    EXPECT_EQ(audio->Count("zib_sfx_button_tap"), 1);
    harness.Step();
    sfx.Play(E_SFX::zib_sfx_block_pop);
    EXPECT_EQ(audio->Count("zib_sfx_block_pop"), 2);

    // Asked for while muted it sounds nothing, but still counts for the frame.
    harness.Step();
    sfx.SetMute(true);
    sfx.Play(E_SFX::qv_sfx_obstacle_chocolate_pop);
    sfx.SetMute(false);
    // Unmuted again, but still in the same frame: the muted request has used up this effect's
    // turn, so nothing starts until the next Step.
    sfx.Play(E_SFX::qv_sfx_obstacle_chocolate_pop);
    EXPECT_EQ(audio->Count("qv_sfx_obstacle_chocolate_pop"), 0);
    harness.Step();
    sfx.Play(E_SFX::qv_sfx_obstacle_chocolate_pop);
    EXPECT_EQ(audio->Count("qv_sfx_obstacle_chocolate_pop"), 1);
}

TEST_F(Sound, IdsWithoutAClipPlayNothing) {
    sound().sfx()->Play(E_SFX::NONE);
    // Valid ids end at count - 1, so the count itself is the first value out of range.
    sound().sfx()->Play(static_cast<E_SFX>(kE_SFXCount));
    sound().sfx()->PlayLoop(static_cast<E_SFX>(kE_SFXCount + 3));
    sound().jingle()->Play(E_Jingle::NONE);
    sound().jingle()->Play(static_cast<E_Jingle>(kE_JingleCount));
    bgm().Play(static_cast<E_BGM>(kE_BGMCount));
    harness.Step(3);
    EXPECT_TRUE(audio->started.empty());
    EXPECT_EQ(harness.errorCount(), 0u);
}

TEST_F(Sound, ARepeatStartsOncePlaysPerClipLengthAndIsSilencedByTheSwitch) {
    SFXPlayer& sfx = *sound().sfx();
    audio::AudioSource& source = *sfx.soundPlayer()->audioSource();
    const std::string tick = "zib_sfx_timer_tick";
    sfx.PlayLoop(E_SFX::zib_sfx_timer_tick);
    // The second request finds the repeat running and adds nothing; two repeats would give ten
    // starts below, not five.
    sfx.PlayLoop(E_SFX::zib_sfx_timer_tick);
    harness.Step(20, 0.05);  // plays at 0, 0.25, 0.5, 0.75 and 1.0
    EXPECT_EQ(audio->Count(tick), 5);

    // Muted: it goes on unheard, and is heard again after unmuting.
    sfx.SetMute(true);
    EXPECT_TRUE(source.mute());
    harness.Step(10, 0.05);
    // Half a second adds the starts at 1.25 and 1.5, both at volume 0: muting changes the volume
    // and not the rhythm.
    EXPECT_EQ(audio->Count(tick), 7);
    EXPECT_EQ(audio->startVolumes.back(), 0);
    sfx.SetMute(false);
    harness.Step(5, 0.05);
    // The start at 1.75 falls on the old beat, now at full volume.
    EXPECT_EQ(audio->Count(tick), 8);
    EXPECT_EQ(audio->startVolumes.back(), 1);

    sfx.StopLoop(E_SFX::zib_sfx_timer_tick);
    EXPECT_TRUE(source.isPlaying());  // the play already started runs to its end
    harness.Step(10, 0.05);
    EXPECT_EQ(audio->Count(tick), 8);
    EXPECT_FALSE(source.isPlaying());

    // Started while muted: nothing, and unmuting does not start it either.
    sfx.SetMute(true);
    sfx.PlayLoop(E_SFX::zib_sfx_ingame_hurry);
    sfx.SetMute(false);
    // One second is four effect lengths, so a repeat that had been remembered would have shown
    // itself.
    harness.Step(10);
    EXPECT_EQ(audio->Count("zib_sfx_ingame_hurry"), 0);
}

// ---- jingles ----

TEST_F(Sound, JinglesShareAPoolThatGrowsOnlyWhenEverySourcePlays) {
    JinglePlayer& jingle = *sound().jingle();
    jingle.Play(E_Jingle::zib_jingle_ingame_clear);
    jingle.Play(E_Jingle::zib_jingle_ingame_clear);
    jingle.Play(E_Jingle::zib_jingle_ingame_ready);
    ASSERT_EQ(jingle.sources().size(), 3u);
    // The three sources are all busy, so this play has to add a fourth.
    jingle.Play(E_Jingle::zib_jingle_prologue);
    ASSERT_EQ(jingle.sources().size(), 4u);

    // Of the two sources playing the same jingle only the first stops.
    jingle.Stop(E_Jingle::zib_jingle_ingame_clear);
    EXPECT_FALSE(jingle.sources()[0]->isPlaying());
    EXPECT_TRUE(jingle.sources()[1]->isPlaying());
    jingle.Stop(E_Jingle::zib_jingle_ingame_well_done);  // not playing: nothing
    EXPECT_TRUE(jingle.sources()[1]->isPlaying());

    jingle.Play(E_Jingle::zib_jingle_ingame_fail);  // the idle first source again
    // The search begins at the front, so the source freed by Stop is reused and the pool stays at
    // four.
    EXPECT_EQ(jingle.sources()[0]->clip()->name, "zib_jingle_ingame_fail");
    // Eleven steps make 1.1 s, just past the jingle length, so the four sources fall idle. They
    // stay in the pool for later plays.
    harness.Step(11);
    for (const auto& s : jingle.sources()) EXPECT_FALSE(s->isPlaying());
    jingle.Play(E_Jingle::zib_jingle_room_extension);
    EXPECT_EQ(jingle.sources().size(), 4u);
    EXPECT_EQ(jingle.sources()[0]->clip()->name, "zib_jingle_room_extension");

    // The switch stops new jingles only.
    jingle.SetMute(true);
    EXPECT_TRUE(jingle.sources()[0]->isPlaying());
    jingle.Play(E_Jingle::zib_jingle_prologue);
    // The one start is the earlier one; the muted request has added none.
    EXPECT_EQ(audio->Count("zib_jingle_prologue"), 1);
}

// ---- music ----

struct MusicFrame {
    std::string clip;
    float volume;
    friend bool operator==(const MusicFrame& a, const MusicFrame& b) {
        // Volumes are summed from steps of 0.1, which floats cannot hold exactly, so a small
        // difference counts as equal.
        return a.clip == b.clip && std::abs(a.volume - b.volume) < 1e-4f;
    }
    // Lets gtest print a mismatch as clip@volume instead of raw bytes.
    friend std::ostream& operator<<(std::ostream& o, const MusicFrame& f) { return o << f.clip << "@" << f.volume; }
};

TEST_F(Sound, ATrackChangeFadesOutAndInInTenStepsEach) {
    std::vector<MusicFrame> got;
    auto record = [&] { got.push_back({MusicClip(), musicSource().volume()}); };
    bgm().Play(E_BGM::zib_bgm_lobby);
    // Recorded before any Step: Play makes the first fade step itself, so the list begins at 0.1
    // and not at 0.
    record();
    for (int i = 0; i < 10; ++i) {
        harness.Step();
        record();
    }
    const auto* back = static_cast<BGMPlayerEditor*>(bgm().soundPlayer());
    EXPECT_FALSE(back->fading());
    bgm().Play(E_BGM::zib_bgm_ingame_1);
    record();
    for (int i = 0; i < 20; ++i) {
        harness.Step();
        record();
    }
    EXPECT_FALSE(back->fading());

    // The first part has 11 entries: 0.1 to 1.0, then one more frame at 1. The change has 21: 0.9
    // down to 0 on the old clip, 0.1 to 1.0 on the new one, and one at rest. The old clip is still
    // playing in the frame at volume 0; the new one starts in the frame after.
    std::vector<MusicFrame> want;
    const std::string lobby = "zib_bgm_lobby", level = "zib_bgm_ingame_1";
    for (int i = 1; i <= 10; ++i) want.push_back({lobby, 0.1f * i});  // in from silence: 1.0 s
    want.push_back({lobby, 1});
    for (int i = 9; i >= 0; --i) want.push_back({lobby, 0.1f * i});  // out: ten steps
    for (int i = 1; i <= 10; ++i) want.push_back({level, 0.1f * i});  // the new track in: ten steps
    want.push_back({level, 1});
    EXPECT_EQ(got, want);
}

TEST_F(Sound, PlayingNoneKeepsTheMusicButLeavesNothingToResume) {
    bgm().Play(E_BGM::zib_bgm_lobby);
    harness.Step(10);
    // The current music goes on, but the remembered track is cleared. Unmuting starts the
    // remembered track, so after the mute below there is nothing to start.
    bgm().Play(E_BGM::NONE);
    harness.Step(10);
    EXPECT_EQ(MusicClip(), "zib_bgm_lobby");
    EXPECT_FLOAT_EQ(musicSource().volume(), 1);

    bgm().SetMute(true);
    EXPECT_EQ(MusicClip(), "");  // muting stops it at once
    bgm().SetMute(false);
    // Twelve steps are longer than a full fade, so a late start would have been seen.
    harness.Step(12);
    EXPECT_EQ(MusicClip(), "");
    EXPECT_EQ(audio->Count("zib_bgm_lobby"), 1);
}

TEST_F(Sound, WhileMutedPlayOnlyRecordsTheTrackThatUnmutingFadesIn) {
    bgm().SetMute(true);
    bgm().Play(E_BGM::zib_bgm_ingame_hurry);
    harness.Step(5);
    EXPECT_EQ(MusicClip(), "");
    bgm().SetMute(false);
    // Unmuting starts the track at once with its first fade step, hence 0.1 here and full volume
    // ten steps later.
    EXPECT_EQ(MusicClip(), "zib_bgm_ingame_hurry");
    EXPECT_NEAR(musicSource().volume(), 0.1f, 1e-6);
    harness.Step(10);
    EXPECT_FLOAT_EQ(musicSource().volume(), 1);
}

TEST_F(Sound, StopFadesOutFromTheVolumeReachedAndForgetsTheTrack) {
    bgm().Play(E_BGM::zib_bgm_lobby);
    harness.Step(4);  // half-way in
    bgm().Stop();
    // Play and four steps reach 0.5; Stop takes its first step down at once, giving 0.4. A fade
    // that began from full volume would show 0.9.
    EXPECT_NEAR(musicSource().volume(), 0.4f, 1e-5);
    harness.Step(8);
    EXPECT_EQ(MusicClip(), "");
    // Muting and unmuting restarts a remembered track, so the silence afterwards proves that Stop
    // has forgotten it.
    bgm().SetMute(true);
    bgm().SetMute(false);
    harness.Step(12);
    EXPECT_EQ(MusicClip(), "");
}

TEST_F(Sound, PauseAndResumeNest) {
    bgm().Play(E_BGM::zib_bgm_lobby);
    harness.Step(10);

    bgm().Pause();  // a video in the living room ...
    EXPECT_TRUE(bgm().mute());
    EXPECT_EQ(MusicClip(), "");
    bgm().Pause();  // ... and an advert inside it
    // Ends only the inner pause. Music returns when as many Resume calls as Pause calls have been
    // made.
    bgm().Resume();
    EXPECT_TRUE(bgm().mute());
    harness.Step(3);
    EXPECT_EQ(MusicClip(), "");
    bgm().Resume();
    EXPECT_FALSE(bgm().mute());
    harness.Step(10);
    EXPECT_EQ(MusicClip(), "zib_bgm_lobby");
    EXPECT_FLOAT_EQ(musicSource().volume(), 1);

    // A Resume with no Pause before it does not switch music on.
    bgm().SetMute(true);
    bgm().Resume();
    EXPECT_TRUE(bgm().mute());
}

TEST_F(Sound, WithTheMusicSwitchedOffAPauseLeavesItOff) {
    bgm().Play(E_BGM::zib_bgm_lobby);
    bgm().SetMute(true);
    bgm().Pause();
    // Resume goes back to the state before the pause, which was muted, and does not simply switch
    // music on.
    bgm().Resume();
    harness.Step(12);
    EXPECT_TRUE(bgm().mute());
    EXPECT_EQ(MusicClip(), "");
}

// ---- the stored switches ----

TEST_F(Sound, TheStoredSwitchesMuteTheRightPlayers) {
    TempDataFolder folder;
    io::Preferences prefs(folder.path() + "/prefs.dat");
    // Declared after the store and the folder, so it is undone first and the manager does not keep
    // a pointer to a store that is gone.
    const Scoped<io::Preferences*> installed = PrefsManager::InstallStore(&prefs);
    struct Case {
        // A missing value counts as on, 1 is on and 0 is muted. The sfx value rules both effects
        // and jingles, so {0, 1} mutes the music alone.
        int bgm, sfx;  // -1: never stored
        bool musicMuted, effectsMuted;
    };
    for (const Case& c : std::vector<Case>{{-1, -1, false, false}, {0, 1, true, false}, {1, 0, false, true}, {0, 0, true, true}}) {
        SCOPED_TRACE(testing::Message() << "bgm " << c.bgm << " sfx " << c.sfx);
        // The id comes before the SetInt calls, since it becomes part of the keys they write and
        // that ApplyStoredSwitches reads.
        PrefsManager::SetUID("A1");
        prefs.DeleteAll();
        if (c.bgm >= 0) PrefsManager::SetInt(PrefsManager::BGM, c.bgm);
        if (c.sfx >= 0) PrefsManager::SetInt(PrefsManager::SFX, c.sfx);
        // Destroyed at once, so that sound() below builds a new manager and no mute state is
        // carried over from the case before.
        if (SoundManager* old = SoundManager::TryGet()) DestroyImmediate(old->gameObject());

        sound().ApplyStoredSwitches();
        EXPECT_EQ(sound().bgm()->mute(), c.musicMuted);
        EXPECT_EQ(sound().jingle()->mute(), c.effectsMuted);
        EXPECT_EQ(sound().sfx()->mute(), c.effectsMuted);
        EXPECT_EQ(sound().sfx()->soundPlayer()->audioSource()->mute(), c.effectsMuted);
        EXPECT_EQ(musicSource().mute(), c.musicMuted);
    }
}

// ---- the clip tables ----

TEST_F(Sound, ANameTheClipTableLacksIsLoggedOnceAndPlaysNothing) {
    // Done before the first sound() call of this test, so the manager meets a table with a single
    // clip in it.
    audio::ClipTable::Instance().Clear();
    audio::ClipTable::Instance().Put("zib_sfx_button_tap", 0.2f);
    sound().sfx()->Play(E_SFX::zib_sfx_block_pop);
    sound().sfx()->Play(E_SFX::zib_sfx_button_tap);
    EXPECT_EQ(audio->started, std::vector<std::string>{"zib_sfx_button_tap"});
    EXPECT_TRUE(harness.Logged(log::Level::Warning, "zib_sfx_block_pop"));

    const auto warnings = harness.CountLogged(log::Level::Warning);
    DestroyImmediate(sound().gameObject());
    sound();  // the next main scene's manager
    // The new manager lacks the same clips, yet the count stays: a missing name is not reported
    // again for each manager.
    EXPECT_EQ(harness.CountLogged(log::Level::Warning), warnings);
}

TEST_F(Sound, TheShippedClipTableHasEveryClipWithALength) {
    // A table of its own, so the made-up lengths in the shared one cannot stand in for an entry
    // the file lacks.
    audio::ClipTable shipped;
    ASSERT_TRUE(shipped.LoadFile(runner::DefaultContentFolder() + "/audio/clips.json"));
    auto check = [&](const auto& names) {
        for (std::string_view n : names) {
            audio::ClipRef c = shipped.Find(std::string(n));
            // Must come before the length is read, as a name that is not found gives an empty
            // reference. It leaves only the lambda, so the other name lists are still checked.
            ASSERT_TRUE(c) << n;
            EXPECT_GT(c->length, 0) << n;
        }
    };
    check(kE_BGMClipNames);
    check(kE_JingleClipNames);
    check(kE_SFXClipNames);
}

// ---- animation events ----

TEST_F(Sound, AnAnimationEventPlaysItsClipAsAnEffect) {
    // The event lies at 0.2 s in a state of 0.5 s. Three frames of 0.1 s pass it once and stop
    // before the end, so exactly one start is expected.
    const char* data = R"({"animators": {"": {"layers": [{"states": [
        {"name": "pop", "length": 0.5, "events": [{"time": 0.2, "function": "Play", "string": "zib_sfx_pop_in"}]}]}]}}})";
    anim::AnimLibrary::Instance().Put("SoundEvents", anim::ParseTemplateAnimData("SoundEvents", data));
    GameObject* go = GameObject::Create("Popup");
    auto* a = go->AddComponent<anim::Animator>();
    // Sits on the same object as the animator and receives its "Play" event; the event's string is
    // the clip name.
    go->AddComponent<SoundAnimationEvent>();
    a->Load("SoundEvents");
    a->Play("pop");
    harness.Step(3);
    EXPECT_EQ(audio->Count("zib_sfx_pop_in"), 1);
    // The library is shared by the process, so the template is not left for other tests.
    anim::AnimLibrary::Instance().Clear();
}

}  // namespace
}  // namespace mw::test
