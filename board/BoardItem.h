#pragma once
// The common base of a block and a tile: the cell it stands on and its placement inside the board.
#include <cstdint>

#include "board/map/E_MapData.h"
#include "shell/TransformComponent.h"

namespace mw {

class BoardItem : public TransformComponent {
public:
    // The horizontal index of the cell (0 = leftmost) and the vertical one (0 = bottom line).
    int32_t row = -1;
    int32_t column = -1;

    virtual void Initialize() {}
    virtual void SetCoordinates(int32_t nRow_, int32_t nColumn_) {
        row = nRow_;
        column = nColumn_;
    }
    // The tile's slot form; the base does nothing.
    virtual void SetChild(int32_t nIndex_, E_MapData eMapData_) {
        (void)nIndex_;
        (void)eMapData_;
    }

    // (row x cell size, column x cell size, column + nDefaultZ_): higher lines stand behind lower ones.
    void SetLocalPosition(int32_t nRow_, int32_t nColumn_, float nDefaultZ_);
    void SetLocalPosition(const Vector3& position) { cachedTransform()->SetLocalPosition(position); }
};

}  // namespace mw
