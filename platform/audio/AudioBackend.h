#pragma once
// Where audio sources send their sounds. Every back end times each voice by its clip's length from data, so
// "is it playing" answers the same with or without a sound device. The silent one is the default (tests and
// headless runs); the SDL2_mixer one also plays the clip's file when it has one.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/audio/AudioClip.h"

namespace mw::audio {

using Voice = uint64_t;  // 0 is never a voice

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    Voice Start(const ClipRef& clip, float volume, bool loop);
    void Stop(Voice v);
    void SetVolume(Voice v, float volume);
    bool IsPlaying(Voice v) const;
    // Advances the voices' clocks by real seconds; a voice that is not looping ends after its clip's length.
    void Update(float dt);
    size_t ActiveVoices() const { return voices_.size(); }
    virtual const char* Name() const = 0;

protected:
    struct VoiceState {
        ClipRef clip;
        float elapsed = 0;
        bool loop = false;
        int channel = -1;  // back-end specific
    };
    virtual void OnStart(VoiceState&, float /*volume*/) {}
    virtual void OnStop(VoiceState&) {}
    virtual void OnVolume(VoiceState&, float /*volume*/) {}

private:
    Voice next_ = 1;
    std::unordered_map<Voice, VoiceState> voices_;
};

class SilentAudio final : public AudioBackend {
public:
    const char* Name() const override { return "silent"; }
};

// Opens the default audio device. Use Create: it gives nothing when no device can be opened.
class SdlAudio final : public AudioBackend {
public:
    static std::unique_ptr<SdlAudio> Create();
    ~SdlAudio() override;
    const char* Name() const override { return "sdl"; }

private:
    SdlAudio() = default;
    struct Chunk;
    Chunk* LoadChunk(const AudioClip& clip);
    void OnStart(VoiceState& v, float volume) override;
    void OnStop(VoiceState& v) override;
    void OnVolume(VoiceState& v, float volume) override;

    std::unordered_map<std::string, std::unique_ptr<Chunk>> chunks_;  // by clip name; null chunk = missing file
    std::unordered_map<int, VoiceState*> channels_;  // who owns a mixer channel now
};

// The process's back end. Starts as the silent one.
AudioBackend& Backend();
void SetBackend(std::unique_ptr<AudioBackend> backend);

}  // namespace mw::audio
