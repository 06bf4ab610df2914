/*
 * Builds the clip tables and the three players on its object, and feeds each player its table when
 * that player is created. The tables come first in PellmoorAwake, since the getters hand them over
 * only at that moment. The free function and the animation events reach the effects player through
 * the singleton, and play nothing when there is no manager.
 */
#include "shell/sound/SoundManager.h"

#include <mutex>
#include <set>
#include <string>

#include "platform/core/Log.h"
#include "platform/engine/GameObject.h"
#include "shell/prefs/PrefsManager.h"

namespace mw {

namespace {

template <std::size_t N>
AudioClipList ClipsByName(const audio::ClipTable& table, const std::array<std::string_view, N>& names) {
    // Once per name for the life of the process: a restart makes a new manager.
    static std::mutex mutex;
    static std::set<std::string> reported;
    AudioClipList clips;
    clips.reserve(N);
    for (std::string_view name : names) {
        audio::ClipRef clip = table.Find(std::string(name));
        if (!clip) {
            std::lock_guard lock(mutex);
            if (reported.insert(std::string(name)).second)
                log::Warning("sound: no clip '" + std::string(name) + "' in the clip table; it plays nothing");
        }
        // A missing clip is still added as an empty entry, since the index must match the enum
        // value: without a clip for zib_bgm_lobby, entry 8 is empty and 0 to 7 stay in place.
        clips.push_back(std::move(clip));
    }
    return clips;
}

}  // namespace

void SoundManager::PellmoorAwake() {
    SingletonForSceneObject::PellmoorAwake();
    // One filled table is enough to skip the lookup, so tables set beforehand are kept.
    if (arrBGM.empty() && arrJingle.empty() && arrSFX.empty()) LoadClipTables();
    bgm();
    jingle();
    sfx();
}

void SoundManager::LoadClipTables(const audio::ClipTable& table) {
    arrBGM = ClipsByName(table, kE_BGMClipNames);
    arrJingle = ClipsByName(table, kE_JingleClipNames);
    arrSFX = ClipsByName(table, kE_SFXClipNames);
}

BGMPlayer* SoundManager::bgm() {
    if (!_bgm) {
        _bgm = gameObject()->AddComponent<BGMPlayer>();
        if (_bgm) _bgm->SetAudioClipList(arrBGM);
    }
    return _bgm.get();
}

JinglePlayer* SoundManager::jingle() {
    if (!_jingle) {
        _jingle = gameObject()->AddComponent<JinglePlayer>();
        if (_jingle) _jingle->SetAudioClipList(arrJingle);
    }
    return _jingle.get();
}

SFXPlayer* SoundManager::sfx() {
    if (!_sfx) {
        _sfx = gameObject()->AddComponent<SFXPlayer>();
        if (_sfx) _sfx->SetAudioClipList(arrSFX);
    }
    return _sfx.get();
}

void SoundManager::ApplyStoredSwitches() {
    // A missing preference counts as 1, so sound starts switched on; the stored value means on,
    // hence the negation below.
    const bool musicOn = PrefsManager::GetInt(PrefsManager::BGM, 1) != 0;
    const bool effectsOn = PrefsManager::GetInt(PrefsManager::SFX, 1) != 0;
    if (BGMPlayer* p = bgm()) p->SetMute(!musicOn);
    // Jingles follow the effects switch, not the music one.
    if (JinglePlayer* p = jingle()) p->SetMute(!effectsOn);
    if (SFXPlayer* p = sfx()) p->SetMute(!effectsOn);
}

void SoundAnimationEvent::Play(const audio::ClipRef& clip) {
    if (SoundManager* m = SoundManager::Instance())
        if (SFXPlayer* p = m->sfx()) p->Play(clip);
}

void SoundAnimationEvent::OnAnimationEvent(const anim::AnimEvent& e) {
    if (e.function != "Play") return;
    // Looked up by name in the whole clip table, so the clip needs no E_SFX id.
    audio::ClipRef clip = audio::ClipTable::Instance().Find(e.stringParameter);
    if (!clip) {
        log::Warning("sound: animation event names no known clip '" + e.stringParameter + "'");
        return;
    }
    Play(clip);
}

void PlaySFX(E_SFX id) {
    SoundManager* sound = SoundManager::Instance();
    if (SFXPlayer* sfx = sound ? sound->sfx() : nullptr) sfx->Play(id);
}

}  // namespace mw
