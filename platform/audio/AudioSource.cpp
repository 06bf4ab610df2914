/*
 * Plays one main voice plus a list of overlapping one-shot voices through the backend, keeping
 * each one-shot's own scale so later volume and mute changes can be applied to it again. Finished
 * one-shots are dropped lazily: when the volume is set, another one-shot starts or playback is
 * queried.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>

namespace mw::audio {

void AudioSource::SetVolume(float v) {
    volume_ = std::clamp(v, 0.0f, 1.0f);
    Backend().SetVolume(main_, Effective());
    Prune();
    for (auto& s : shots_) Backend().SetVolume(s.voice, Effective(s.scale));
}

void AudioSource::SetMute(bool m) {
    // Setting the unchanged volume again pushes the new level to the voices: 0 while muted, volume
    // times scale otherwise.
    mute_ = m;
    SetVolume(volume_);
}

void AudioSource::Play() {
    if (!isActiveAndEnabled()) return;
    Backend().Stop(main_);
    main_ = Backend().Start(clip_, Effective(), loop_);
}

void AudioSource::PlayOneShot(const ClipRef& clip, float volumeScale) {
    if (!isActiveAndEnabled() || !clip) return;
    Prune();
    float scale = std::clamp(volumeScale, 0.0f, 1.0f);
    if (Voice v = Backend().Start(clip, Effective(scale), false)) shots_.push_back({v, scale});
}

void AudioSource::Stop() {
    Backend().Stop(main_);
    main_ = 0;
    for (auto& s : shots_) Backend().Stop(s.voice);
    shots_.clear();
}

void AudioSource::Prune() const {
    shots_.erase(std::remove_if(shots_.begin(), shots_.end(), [](const Shot& s) { return !Backend().IsPlaying(s.voice); }),
                 shots_.end());
}

bool AudioSource::isPlaying() const {
    if (main_ && Backend().IsPlaying(main_)) return true;
    Prune();
    return !shots_.empty();
}

void AudioSource::OnEnable() {
    if (playOnAwake_ && clip_) Play();
}

void AudioSource::OnDisable() { Stop(); }

}  // namespace mw::audio
