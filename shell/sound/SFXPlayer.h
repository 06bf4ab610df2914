#pragma once
// Sound effects: one-shots mixed over each other, each effect at most once in a frame, and repeating
// effects. SFXPlayerEditor is the back end on the sound object; SFXPlayer is the front the game calls.
#include <map>
#include <vector>

#include "platform/engine/Routine.h"
#include "shell/sound/SoundPlayerBase.h"

namespace mw {

class SFXPlayerEditor : public SoundPlayerEditorBase {
public:
    using SoundPlayerBase::Play;
    void PellmoorkAwake() override;
    // Once on the source, unless muted or the id has no clip.
    void Play(E_SFX id) override;
    void Play(const audio::ClipRef& clip);
    // Plays the clip once per clip length until stopped. Nothing when muted, when the id has no
    // clip or when it already repeats.
    void PlayLoop(E_SFX id);
    // The play already started runs to its end.
    void StopLoop(E_SFX id);
    bool IsLooping(E_SFX id) const;

private:
    Routine PlayLoopRoutine(audio::ClipRef clip);

    std::map<E_SFX, RoutineHandle> _dicLoop;
};

class SFXPlayer : public Component {
public:
    // Once, unless the same effect was asked for since the list was last cleared (one frame later).
    void Play(E_SFX id);
    // That clip once, with no guard (animation events).
    void Play(const audio::ClipRef& clip);
    void PlayLoop(E_SFX id);
    void StopLoop(E_SFX id);
    bool mute() const;
    // Silences at once, repeats included; they are heard again when unmuted.
    void SetMute(bool value);
    void SetAudioClipList(AudioClipList table);

    SFXPlayerEditor* soundPlayer() const { return _soundPlayer.get(); }

protected:
    void Awake() override;

private:
    Routine PlaySoundRoutine();

    Ref<SFXPlayerEditor> _soundPlayer;
    std::vector<E_SFX> _listSFXPlaying;
};

}  // namespace mw
