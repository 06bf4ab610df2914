/*
 * Turns cell indices into a local position, leaving the stored row and column unchanged.
 */
#include "board/BoardItem.h"

#include "data/GameConfig.h"

namespace mw {

// Indices aren't range-checked, so cells above the top line work too: column 9 gives z = 9 +
// nDefaultZ_.
void BoardItem::SetLocalPosition(int32_t nRow_, int32_t nColumn_, float nDefaultZ_) {
    cachedTransform()->SetLocalPosition(static_cast<float>(nRow_ * GameConfig::blockSizeX),
                                        static_cast<float>(nColumn_ * GameConfig::blockSizeY),
                                        static_cast<float>(nColumn_) + nDefaultZ_);
}

}  // namespace mw
