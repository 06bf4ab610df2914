/*
 * Passes effects to a back end that plays them as one-shots on a single source. The front drops an
 * effect already in _listSFXPlaying, which a routine empties on the next frame; plain clips and
 * repeats skip that list. Repeats are routines kept by id in _dicLoop, so that StopLoop can find
 * and end them.
 */
#include "shell/sound/SFXPlayer.h"

#include <algorithm>

#include "platform/engine/GameObject.h"

namespace mw {

// ---- back end ----

void SFXPlayerEditor::PellmoorkAwake() {
    // The switch is left as made (off).
    SetAudioSource(true, 1);
    _dicLoop.clear();
}

void SFXPlayerEditor::Play(E_SFX id) {
    if (_bMute) return;
    Play(ClipOf(static_cast<int32_t>(id)));
}

void SFXPlayerEditor::Play(const audio::ClipRef& clip) {
    if (_bMute || !clip) return;
    if (audio::AudioSource* s = _audioSource.get()) s->PlayOneShot(clip);
}

bool SFXPlayerEditor::IsLooping(E_SFX id) const {
    auto it = _dicLoop.find(id);
    // An entry alone is not enough: its routine may have ended without StopLoop, and PlayLoop then
    // replaces the handle.
    return it != _dicLoop.end() && it->second.running();
}

void SFXPlayerEditor::PlayLoop(E_SFX id) {
    if (_bMute) return;
    audio::ClipRef clip = ClipOf(static_cast<int32_t>(id));
    if (!clip || IsLooping(id)) return;
    _dicLoop[id] = StartRoutine(PlayLoopRoutine(std::move(clip)));
}

void SFXPlayerEditor::StopLoop(E_SFX id) {
    auto it = _dicLoop.find(id);
    if (it == _dicLoop.end()) return;
    StopRoutine(it->second);
    _dicLoop.erase(it);
}

// Taken by value so the clip stays held across the waits. The loop does not test _bMute, so it
// keeps its beat while muted.
Routine SFXPlayerEditor::PlayLoopRoutine(audio::ClipRef clip) {
    const float length = clip->length;
    while (true) {
        if (audio::AudioSource* s = _audioSource.get()) s->PlayOneShot(clip);
        co_await WaitForSeconds{length};
    }
}

// ---- front ----

void SFXPlayer::Awake() {
    _soundPlayer = gameObject()->AddComponent<SFXPlayerEditor>();
    _listSFXPlaying.clear();
}

void SFXPlayer::Play(E_SFX id) {
    if (std::find(_listSFXPlaying.begin(), _listSFXPlaying.end(), id) != _listSFXPlaying.end()) return;
    // Listed even when the back end is muted. Asking for one effect twice and another once in a
    // frame passes each of them on once.
    _listSFXPlaying.push_back(id);
    StartRoutine(PlaySoundRoutine());
    if (SFXPlayerEditor* p = _soundPlayer.get()) p->Play(id);
}

Routine SFXPlayer::PlaySoundRoutine() {
    co_await WaitForNextFrame{};
    _listSFXPlaying.clear();
}

void SFXPlayer::Play(const audio::ClipRef& clip) {
    if (SFXPlayerEditor* p = _soundPlayer.get()) p->Play(clip);
}

void SFXPlayer::PlayLoop(E_SFX id) {
    if (SFXPlayerEditor* p = _soundPlayer.get()) p->PlayLoop(id);
}

void SFXPlayer::StopLoop(E_SFX id) {
    if (SFXPlayerEditor* p = _soundPlayer.get()) p->StopLoop(id);
}

bool SFXPlayer::mute() const {
    SFXPlayerEditor* p = _soundPlayer.get();
    return p && p->mute();
}

void SFXPlayer::SetMute(bool value) {
    if (SFXPlayerEditor* p = _soundPlayer.get()) p->SetMute(value);
}

void SFXPlayer::SetAudioClipList(AudioClipList table) {
    if (SFXPlayerEditor* p = _soundPlayer.get()) p->SetAudioClipList(std::move(table));
}

}  // namespace mw
