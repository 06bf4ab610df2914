#pragma once
// The one way the board and its pieces play a sound effect: by id, on the game's effects player.
#include "shell/sound/E_SFX.h"

namespace mw {

void PlaySfx(E_SFX id);

}  // namespace mw
