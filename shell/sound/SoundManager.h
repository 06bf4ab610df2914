#pragma once
// The sound of the game: one clip table and one player for each kind (music, jingles, effects), on
// the sound object of the main scene. Everything else only plays and stops sounds by id.
//
// The tables are filled by the scene; a scene that leaves them empty gets them from the clip table
// of content/audio/clips.json by the ids' clip names. A name the clip table lacks is logged once and
// its slot stays empty (it plays nothing). A clip whose sound file is missing plays silence for its
// length.
#include "platform/anim/Animator.h"
#include "platform/audio/AudioClip.h"
#include "shell/SingletonForSceneObject.h"
#include "shell/sound/BGMPlayer.h"
#include "shell/sound/JinglePlayer.h"
#include "shell/sound/SFXPlayer.h"

namespace mw {

class SoundManager : public SingletonForSceneObject<SoundManager> {
public:
    AudioClipList arrBGM;
    AudioClipList arrJingle;
    AudioClipList arrSFX;

    void PellmoorAwake() override;

    // The players; made on the sound object and given their table when missing.
    BGMPlayer* bgm();
    JinglePlayer* jingle();
    SFXPlayer* sfx();

    // The stored switches: music muted when "bgm" is 0, jingles and effects when "sfx" is 0; a
    // switch never stored is on. Read through the owner-prefixed preferences.
    void ApplyStoredSwitches();

    // Fills the three tables by clip name from the clip table.
    void LoadClipTables(const audio::ClipTable& table = audio::ClipTable::Instance());

private:
    Ref<BGMPlayer> _bgm;
    Ref<JinglePlayer> _jingle;
    Ref<SFXPlayer> _sfx;
};

// On animated objects: the animations' "Play" events with a clip name play that clip as an effect.
class SoundAnimationEvent : public Component, public anim::AnimationEventReceiver {
public:
    void Play(const audio::ClipRef& clip);
    void OnAnimationEvent(const anim::AnimEvent& e) override;
};

// Plays an effect on the game's effect player; nothing while no sound manager stands.
void PlaySFX(E_SFX id);

}  // namespace mw
