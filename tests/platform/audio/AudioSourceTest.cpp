/*
 * Checks how an audio source starts, loops, mixes and ends sounds, using the silent backend so
 * that only clip lengths and stepped time matter. The fixture registers two clips in the shared
 * table and fixes the step at 0.125 s. Sources take clips from that table, and the tests compare
 * their playing state with the backend's count of active voices.
 */
#include <gtest/gtest.h>

#include "platform/audio/AudioSource.h"
#include "tests/platform/render/PresentationFixture.h"

using namespace mw;
using mw::testpres::PresentationTest;

namespace {
class Sources : public PresentationTest {
protected:
    void SetUp() override {
        PresentationTest::SetUp();
        audio::ClipTable::Instance().Put("test_pop", 0.35f);
        audio::ClipTable::Instance().Put("test_long", 2.0f);
        harness.SetDefaultDelta(0.125);
    }
};
}  // namespace

TEST_F(Sources, PlayTimesTheClipAndStopEndsIt) {
    GameObject* go = GameObject::Create("sound");
    auto* s = go->AddComponent<audio::AudioSource>();
    EXPECT_EQ(audio::Backend().Name(), std::string("silent"));
    s->Play();  // no clip: nothing
    EXPECT_FALSE(s->isPlaying());
    s->SetClip("test_pop");
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    // At 0.25 s the 0.35 s clip is still running; the third step reaches 0.375 s and ends it.
    harness.Step(2);
    EXPECT_TRUE(s->isPlaying());
    harness.Step();  // 0.375 s
    EXPECT_FALSE(s->isPlaying());
    s->SetLoop(true);
    s->Play();
    // Ten steps make 1.25 s, over three passes of the clip, so only looping can keep it playing.
    harness.Step(10);
    EXPECT_TRUE(s->isPlaying());
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(Sources, OneShotsMixOverTheSourceAndSeveralSourcesLiveOnOneObject) {
    GameObject* go = GameObject::Create("sound");
    auto* music = go->AddComponent<audio::AudioSource>();
    auto* sfx = go->AddComponent<audio::AudioSource>();
    music->SetClip("test_long");
    music->SetLoop(true);
    music->Play();
    auto pop = audio::ClipTable::Instance().Find("test_pop");
    sfx->PlayOneShot(pop);
    sfx->PlayOneShot(pop);
    music->PlayOneShot(pop);  // over the looping clip, which goes on
    // The looping clip is one voice and the three one-shots add one each, even those sharing a
    // source.
    EXPECT_EQ(audio::Backend().ActiveVoices(), 4u);
    harness.Step(3);
    EXPECT_FALSE(sfx->isPlaying());
    EXPECT_TRUE(music->isPlaying());
    EXPECT_EQ(audio::Backend().ActiveVoices(), 1u);
}

TEST_F(Sources, VolumeClampsMuteSilencesWithoutStoppingAndDisablingStops) {
    GameObject* go = GameObject::Create("sound");
    auto* s = go->AddComponent<audio::AudioSource>();
    s->SetVolume(3);
    EXPECT_FLOAT_EQ(s->volume(), 1);
    s->SetVolume(-1);
    EXPECT_FLOAT_EQ(s->volume(), 0);
    s->SetVolume(0.5f);
    s->SetClip("test_long");
    s->Play();
    s->SetMute(true);
    // Half a second into a 2 s clip, so the source is still playing because mute did not stop it.
    harness.Step(4);
    EXPECT_TRUE(s->isPlaying());  // still running, heard again when unmuted
    s->SetMute(false);
    EXPECT_TRUE(s->isPlaying());
    go->SetActive(false);
    EXPECT_FALSE(s->isPlaying());
    s->Play();  // an inactive source plays nothing
    EXPECT_FALSE(s->isPlaying());
}
