/*
 * Plays an effect by id, silently doing nothing without a manager or player.
 */
#include "board/BoardSfx.h"

#include "shell/sound/SoundManager.h"

namespace mw {

void PlaySfx(E_SFX id) {
    SoundManager* sound = SoundManager::Instance();
    if (SFXPlayer* sfx = sound ? sound->sfx() : nullptr) sfx->Play(id);
}

}  // namespace mw
