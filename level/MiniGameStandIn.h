#pragma once
// Stands in for the mini-game host until the mini-games are built: the object "MiniGame" reading
// "Mini-game {mode}" with the button "Done", which leaves as the mini-game's result popup does.
#include <cstdint>

#include "shell/DisplayComponent.h"

namespace mw {

namespace ui {
class Text;
}

class MiniGameStandIn : public DisplayComponent {
public:
    void SetMode(int32_t eMode);
    void OnClickDone();
    int32_t eMode() const { return _eMode; }

    ui::Text* textMode = nullptr;

private:
    int32_t _eMode = -1;
};

}  // namespace mw
