#pragma once
// A sound source on an object (several per object are fine). Play restarts the clip; PlayOneShot mixes a clip
// over whatever the source plays; Stop ends both. isPlaying is true while the clip or a one-shot sounds.
// Mute silences at once without stopping, so playback goes on to be heard again when unmuted. A source
// stops when it is disabled or its object is deactivated or destroyed.
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioClip.h"
#include "platform/engine/Component.h"

namespace mw::audio {

class AudioSource : public Component {
public:
    const ClipRef& clip() const { return clip_; }
    void SetClip(ClipRef c) { clip_ = std::move(c); }
    void SetClip(const std::string& name) { clip_ = ClipTable::Instance().Find(name); }
    bool loop() const { return loop_; }
    void SetLoop(bool v) { loop_ = v; }
    float volume() const { return volume_; }
    void SetVolume(float v);  // clamped to 0..1
    bool mute() const { return mute_; }
    void SetMute(bool m);
    bool playOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool v) { playOnAwake_ = v; }

    void Play();
    void PlayOneShot(const ClipRef& clip, float volumeScale = 1);
    void Stop();
    bool isPlaying() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    float Effective(float scale = 1) const { return mute_ ? 0.0f : volume_ * scale; }
    void Prune() const;

    ClipRef clip_;
    bool loop_ = false, mute_ = false, playOnAwake_ = false;
    float volume_ = 1;
    Voice main_ = 0;
    struct Shot {
        Voice voice;
        float scale;
    };
    mutable std::vector<Shot> shots_;
};

}  // namespace mw::audio
