/*
 * Keeps the list of sounding voices and, for SDL, plays them on mixer channels. The base class
 * owns the voices and their clocks and calls the OnStart, OnStop and OnVolume hooks around them.
 * SdlAudio caches loaded files by clip name and records which voice holds each channel. A voice
 * ends by its clip's length, whatever the mixer does, so one that gets no channel or file is
 * silent but still timed.
 */
#include "platform/audio/AudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/core/Log.h"

namespace mw::audio {

Voice AudioBackend::Start(const ClipRef& clip, float volume, bool loop) {
    if (!clip) return 0;
    // Ids count up and are not reused within a back end, so a handle to a finished voice does not
    // reach a newer sound.
    Voice id = next_++;
    // An unordered_map keeps its elements at the same address when it grows, which lets SdlAudio
    // hold pointers to these states.
    VoiceState& v = voices_[id];
    v.clip = clip;
    v.loop = loop;
    OnStart(v, std::clamp(volume, 0.0f, 1.0f));
    return id;
}

void AudioBackend::Stop(Voice id) {
    auto it = voices_.find(id);
    if (it == voices_.end()) return;
    // The hook runs before the erase because it still needs the state and has to drop the
    // channel's pointer to it.
    OnStop(it->second);
    voices_.erase(it);
}

void AudioBackend::SetVolume(Voice id, float volume) {
    auto it = voices_.find(id);
    if (it != voices_.end()) OnVolume(it->second, std::clamp(volume, 0.0f, 1.0f));
}

bool AudioBackend::IsPlaying(Voice id) const { return voices_.count(id) != 0; }

void AudioBackend::Update(float dt) {
    if (dt <= 0) return;
    for (auto it = voices_.begin(); it != voices_.end();) {
        VoiceState& v = it->second;
        v.elapsed += dt;
        if (!v.loop && v.elapsed >= v.clip->length) {
            OnStop(v);
            it = voices_.erase(it);
        } else {
            ++it;
        }
    }
}

// ---- SDL2_mixer -------------------------------------------------------------------------------------------

struct SdlAudio::Chunk {
    Mix_Chunk* chunk = nullptr;
    ~Chunk() {
        if (chunk) Mix_FreeChunk(chunk);
    }
};

std::unique_ptr<SdlAudio> SdlAudio::Create() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log::Error(std::string("audio: no audio device: ") + SDL_GetError());
        return nullptr;
    }
    // A failure here undoes the subsystem start above, so a failed Create leaves nothing open.
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log::Error(std::string("audio: cannot open the mixer: ") + Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(32);
    return std::unique_ptr<SdlAudio>(new SdlAudio());
}

// The chunks are freed by hand while the mixer is still open; left to the member's own
// destruction, they would go after Mix_CloseAudio.
SdlAudio::~SdlAudio() {
    Mix_HaltChannel(-1);
    chunks_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

SdlAudio::Chunk* SdlAudio::LoadChunk(const AudioClip& clip) {
    auto it = chunks_.find(clip.name);
    if (it != chunks_.end()) return it->second.get();
    auto c = std::make_unique<Chunk>();
    std::filesystem::path p = std::filesystem::path(ClipTable::Instance().Folder()) / clip.file;
    if (clip.file.empty()) {
        log::Warning("audio: clip '" + clip.name + "' has no file, playing silence");
    } else if (!(c->chunk = Mix_LoadWAV(p.string().c_str()))) {
        log::Warning("audio: cannot load '" + p.string() + "', playing silence: " + Mix_GetError());
    }
    Chunk* raw = c.get();
    chunks_[clip.name] = std::move(c);  // also a miss, so it is logged once
    return raw;
}

void SdlAudio::OnStart(VoiceState& v, float volume) {
    Chunk* c = LoadChunk(*v.clip);
    if (!c || !c->chunk) return;
    v.channel = Mix_PlayChannel(-1, c->chunk, v.loop ? -1 : 0);
    // With all 32 channels busy the voice stays silent, and its clock runs on.
    if (v.channel < 0) return;
    // A file shorter than its data length frees its channel early; the channel's new voice owns it now.
    auto owner = channels_.find(v.channel);
    // Without this the older voice's OnStop would halt the sound that now plays on the channel.
    if (owner != channels_.end()) owner->second->channel = -1;
    channels_[v.channel] = &v;
    // The 0 to 1 volume is scaled to the mixer's range: 0.5 of 128 gives 64. It is set on each
    // start because a channel keeps the volume of its last use.
    Mix_Volume(v.channel, static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)));
}

void SdlAudio::OnStop(VoiceState& v) {
    if (v.channel >= 0) {
        Mix_HaltChannel(v.channel);
        channels_.erase(v.channel);
    }
    v.channel = -1;
}

void SdlAudio::OnVolume(VoiceState& v, float volume) {
    if (v.channel >= 0) Mix_Volume(v.channel, static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)));
}

// ---- the process's back end --------------------------------------------------------------------------------

namespace {
std::unique_ptr<AudioBackend>& Slot() {
    static std::unique_ptr<AudioBackend> b = std::make_unique<SilentAudio>();
    return b;
}
}  // namespace

AudioBackend& Backend() { return *Slot(); }

// Null selects the silent back end. The old one is destroyed with its voices, so references from
// Backend() and voice ids obtained earlier must not be used afterwards; a new back end counts its
// ids from 1 again.
void SetBackend(std::unique_ptr<AudioBackend> backend) {
    Slot() = backend ? std::move(backend) : std::make_unique<SilentAudio>();
}

}  // namespace mw::audio
