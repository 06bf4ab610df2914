#include "board/GamePlayState.h"

namespace mw {

void GamePlayState::Reset() {
    const int32_t keep = progressLevel;
    *this = GamePlayState{};
    progressLevel = keep;
}

}  // namespace mw
