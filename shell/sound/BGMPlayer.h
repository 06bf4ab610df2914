#pragma once
// Music: one looping track at a time, changed with fades of ten 0.1-second steps each way.
// BGMPlayerEditor is the back end on the sound object; BGMPlayer is the front the game calls.
#include "platform/engine/Routine.h"
#include "shell/sound/SoundPlayerBase.h"

namespace mw {

class BGMPlayerEditor : public SoundPlayerEditorBase {
public:
    static constexpr float _FADE_TICK_TIME = 0.1f;

    using SoundPlayerBase::Play;
    // Muting stops the music at once; unmuting fades the current track in from silence.
    void SetMute(bool value) override;
    void PellmoorkAwake() override;
    // Records the track (also NONE, also while muted); fades the sounding music out and the new one in.
    void Play(E_BGM id) override;
    // Forgets the track and fades out from the volume reached.
    void Stop() override;

    bool fading() const { return _bAudioClipFading; }

private:
    Routine FadeIn();
    Routine FadeOut();

    E_BGM _eBGMNowPlay = E_BGM::NONE;
    bool _bAudioClipFading = false;
    audio::ClipRef _clipNextBgm;
};

class BGMPlayer : public Component {
public:
    void Play(E_BGM id);
    void Stop();
    bool mute() const;
    void SetMute(bool value);
    // Around an interruption (an advert, a video): muted until the matching Resume. Pauses nest; the
    // switch as it was at the outermost Pause comes back at the last Resume. A Resume without a
    // Pause does nothing.
    void Pause();
    void Resume();
    void SetAudioClipList(AudioClipList table);

    SoundPlayerBase* soundPlayer() const { return _soundPlayer.get(); }

protected:
    void Awake() override;

private:
    Ref<SoundPlayerBase> _soundPlayer;
    bool _bBgmMute = false;
    int _nPauseDepth = 0;
};

}  // namespace mw
