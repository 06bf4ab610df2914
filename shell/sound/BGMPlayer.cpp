/*
 * Forwards the game's calls to a back end that keeps one source and swaps its track by fades. Play
 * records the wanted track, parks the new clip in _clipNextBgm while something still sounds, and
 * starts FadeOut; at silence FadeOut moves that clip to the source and starts FadeIn. Stop takes
 * the same path with nothing parked. Pause and Resume work through the mute switch, counting their
 * depth.
 */
#include "shell/sound/BGMPlayer.h"

#include "platform/engine/GameObject.h"
#include "shell/WaitCache.h"

namespace mw {

// ---- back end ----

void BGMPlayerEditor::PellmoorkAwake() {
    SoundPlayerEditorBase::PellmoorkAwake();
    _eBGMNowPlay = E_BGM::NONE;
    SetAudioSource(true, 1);
}

void BGMPlayerEditor::SetMute(bool value) {
    // Without this guard a repeated unmute would fade the sounding track out and in again through
    // Play.
    if (value == _bMute) return;
    SoundPlayerEditorBase::SetMute(value);
    if (value) {
        if (audio::AudioSource* s = _audioSource.get()) s->Stop();
    } else {
        Play(_eBGMNowPlay);
    }
}

void BGMPlayerEditor::Play(E_BGM id) {
    // Stored before the mute test, so that SetMute(false) can start a track that was asked for in
    // silence.
    _eBGMNowPlay = id;
    if (id == E_BGM::NONE || _bMute) return;
    const auto index = static_cast<int32_t>(id);
    if (!InTable(index)) return;
    audio::AudioSource* source = _audioSource.get();
    if (!source) return;
    if (_bAudioClipFading) StopAllRoutines();

    audio::ClipRef clip = ClipOf(index);
    if (source->isPlaying()) {
        // Also the track that already sounds: faded out and in again.
        _clipNextBgm = std::move(clip);
        StartRoutine(FadeOut());
    } else {
        _clipNextBgm = nullptr;
        source->SetClip(std::move(clip));
        StartRoutine(FadeIn());
    }
}

void BGMPlayerEditor::Stop() {
    // Emptied first, or FadeOut would start the waiting track once it reaches silence.
    _clipNextBgm = nullptr;
    _eBGMNowPlay = E_BGM::NONE;
    StopAllRoutines();
    StartRoutine(FadeOut());
}

Routine BGMPlayerEditor::FadeIn() {
    if (!_audioSource) co_return;
    _bAudioClipFading = true;
    _audioSource->SetVolume(0);
    _audioSource->Play();
    while (_audioSource && _audioSource->volume() < 1) {
        _audioSource->SetVolume(_audioSource->volume() + 0.1f);  // the source clamps to 0..1
        co_await WaitCache::WaitForSeconds(_FADE_TICK_TIME);
    }
    if (_audioSource) _audioSource->SetVolume(1);
    _bAudioClipFading = false;
}

Routine BGMPlayerEditor::FadeOut() {
    if (!_audioSource) co_return;
    _bAudioClipFading = true;
    while (_audioSource && _audioSource->volume() > 0) {
        _audioSource->SetVolume(_audioSource->volume() - 0.1f);
        co_await WaitCache::WaitForSeconds(_FADE_TICK_TIME);
    }
    // Cleared ahead of the source test, so a source lost during the fade does not leave the flag
    // set.
    _bAudioClipFading = false;
    audio::AudioSource* source = _audioSource.get();
    if (!source) co_return;
    source->SetVolume(0);
    source->Stop();
    if (_clipNextBgm) {
        source->SetClip(std::move(_clipNextBgm));
        _clipNextBgm = nullptr;
        StartRoutine(FadeIn());
    }
}

// ---- front ----

void BGMPlayer::Awake() { _soundPlayer = gameObject()->AddComponent<BGMPlayerEditor>(); }

void BGMPlayer::Play(E_BGM id) {
    if (SoundPlayerBase* p = _soundPlayer.get()) p->Play(id);
}

void BGMPlayer::Stop() {
    if (SoundPlayerBase* p = _soundPlayer.get()) p->Stop();
}

bool BGMPlayer::mute() const {
    SoundPlayerBase* p = _soundPlayer.get();
    return p && p->mute();
}

void BGMPlayer::SetMute(bool value) {
    if (SoundPlayerBase* p = _soundPlayer.get()) p->SetMute(value);
}

void BGMPlayer::Pause() {
    // Pause, Pause, Resume, Resume takes the depth through 1, 2, 1, 0: the first call reads the
    // switch and the last one restores it.
    if (_nPauseDepth++ > 0) return;  // already paused: the outer pause keeps the switch to restore
    _bBgmMute = mute();
    if (!_bBgmMute) SetMute(true);
}

void BGMPlayer::Resume() {
    if (_nPauseDepth == 0) return;
    if (--_nPauseDepth > 0) return;
    if (!_bBgmMute) SetMute(false);
}

void BGMPlayer::SetAudioClipList(AudioClipList table) {
    if (SoundPlayerBase* p = _soundPlayer.get()) p->SetAudioClipList(std::move(table));
}

}  // namespace mw
