#pragma once
// The in-level HUD: the level title, the goal panel, the limit and the option button.
#include "shell/DisplayComponent.h"

namespace mw {

class LevelTitle;
class ClearCondition;
class MissionCount;
namespace ui {
class Button;
}

class GameUI : public DisplayComponent {
public:
    // The in-level item bar's counts; nothing while the level has no item bar.
    void Refresh() {}
    // The option button (and the back key while the level shows): only while the board's buttons are
    // on, all board input goes off and the in-level options open. Without an options popup to open,
    // input stays as it was.
    void OnClickOption();

    LevelTitle* levelTitle = nullptr;
    ClearCondition* clearCondition = nullptr;
    MissionCount* missionCount = nullptr;
    ui::Button* buttonOption = nullptr;
};

}  // namespace mw
