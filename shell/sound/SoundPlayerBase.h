#pragma once
// The sound back ends' base. Each holds the clip table it plays from and a mute switch; the music and
// effect back ends play through one audio source of their own.
#include <cstdint>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Component.h"
#include "shell/sound/E_BGM.h"
#include "shell/sound/E_Jingle.h"
#include "shell/sound/E_SFX.h"

namespace mw {

using AudioClipList = std::vector<audio::ClipRef>;

class SoundPlayerBase : public Component {
public:
    virtual bool mute() const { return _bMute; }
    virtual void SetMute(bool value) { _bMute = value; }
    virtual void PellmoorkAwake() { _bMute = false; }
    virtual void Play(E_BGM) {}
    virtual void Play(E_Jingle) {}
    virtual void Play(E_SFX) {}
    virtual void Stop();

    void SetAudioClipList(AudioClipList table) { _arrAudioClip = std::move(table); }

protected:
    void Awake() override { PellmoorkAwake(); }

    bool InTable(int32_t index) const { return index >= 0 && static_cast<std::size_t>(index) < _arrAudioClip.size(); }
    // Null for NONE, an empty slot or a value beyond the table.
    audio::ClipRef ClipOf(int32_t index) const { return InTable(index) ? _arrAudioClip[static_cast<std::size_t>(index)] : nullptr; }

    AudioClipList _arrAudioClip;
    bool _bMute = false;
};

class SoundPlayerEditorBase : public SoundPlayerBase {
public:
    void SetMute(bool value) override;
    void Stop() override;
    // Adds the audio source this back end plays through: not playing on creation.
    void SetAudioSource(bool loop, float volume);
    audio::AudioSource* audioSource() const { return _audioSource.get(); }

protected:
    Ref<audio::AudioSource> _audioSource;
};

}  // namespace mw
