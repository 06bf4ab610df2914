/*
 * Plays each jingle on a free source of the pool, so overlapping jingles do not cut each other
 * off; Stop finds the source again by its clip.
 */
#include "shell/sound/JinglePlayer.h"

#include "platform/engine/GameObject.h"

namespace mw {

void JinglePlayer::PellmoorkAwake() {
    SoundPlayerBase::PellmoorkAwake();
    _listAudioSource.clear();
}

void JinglePlayer::Play(E_Jingle id) {
    if (_bMute) return;
    audio::ClipRef clip = ClipOf(static_cast<int32_t>(id));
    // Tested before the search, so an id without a clip never adds a source.
    if (!clip) return;
    audio::AudioSource* idle = nullptr;
    for (const auto& s : _listAudioSource) {
        if (s && !s->isPlaying()) {
            idle = s.get();
            break;
        }
    }
    if (!idle) {
        idle = gameObject()->AddComponent<audio::AudioSource>();
        if (!idle) return;
        idle->SetPlayOnAwake(false);
        idle->SetLoop(false);
        idle->SetVolume(1);
        _listAudioSource.emplace_back(idle);
    }
    idle->SetClip(std::move(clip));
    idle->Play();
}

void JinglePlayer::Stop(E_Jingle id) {
    audio::ClipRef clip = ClipOf(static_cast<int32_t>(id));
    if (!clip) return;
    for (const auto& s : _listAudioSource) {
        // A finished source keeps its last clip, so the clip alone does not prove that it still
        // sounds.
        if (s && s->isPlaying() && s->clip() == clip) {
            s->Stop();
            return;
        }
    }
}

}  // namespace mw
