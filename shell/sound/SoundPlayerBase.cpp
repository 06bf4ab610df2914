/*
 * Passes mute and stop on to the audio source that SetAudioSource adds; without one they touch no
 * source.
 */
#include "shell/sound/SoundPlayerBase.h"

#include "platform/core/Log.h"
#include "platform/engine/GameObject.h"

namespace mw {

void SoundPlayerBase::Stop() { log::Error("Stop()을 _dummy에서 호출했습니다."); }

void SoundPlayerEditorBase::SetMute(bool value) {
    // The flag is stored even while there is no source, so mute() still reports the last value
    // set.
    _bMute = value;
    if (audio::AudioSource* s = _audioSource.get()) s->SetMute(value);
}

void SoundPlayerEditorBase::Stop() {
    if (audio::AudioSource* s = _audioSource.get()) s->Stop();
}

void SoundPlayerEditorBase::SetAudioSource(bool loop, float volume) {
    audio::AudioSource* s = gameObject()->AddComponent<audio::AudioSource>();
    if (!s) return;
    s->SetPlayOnAwake(false);
    s->SetLoop(loop);
    s->SetVolume(volume);
    _audioSource = s;
}

}  // namespace mw
