#pragma once
// A goal's icon in the goal panel: the two halves of the food for a colour goal, the goal's own icon for
// any other, and the short pop it plays when a flown piece lands on it.
//
//   BlockUI
//     Collect      the part that pops (transCollect)
//       Gimmick    icon of a non-colour goal
//       Left       the colour's left half
//       Right      the colour's right half
#include <cstdint>

#include "board/map/E_MapData.h"
#include "platform/engine/Component.h"

namespace mw {

class GameObject;
class Transform;
namespace ui {
class Image;
}

class BlockUI : public Component {
public:
    static constexpr float COLLECT_UP_SECONDS = 0.08f;
    static constexpr float COLLECT_DOWN_SECONDS = 0.14f;
    static constexpr float COLLECT_SCALE = 1.25f;

    // Makes an icon under the parent: local position 0, scale 1, first among its siblings.
    static BlockUI* Create(GameObject* parent);

    // The icon of a goal by its code as the map gives it.
    void SetCollectImage(E_MapData code);
    // "BlockUI_collectani": the pop; OnPlayCollectAni at its end.
    void PlayCollectAni();
    void OnPlayCollectAni();
    bool isPlayingCollect() const { return _bPlayingCollect; }
    // Whether the colour halves show (else the goal's icon).
    bool isColour() const { return _bColour; }

    ui::Image* imageGimmick = nullptr;
    ui::Image* imageLeft = nullptr;
    ui::Image* imageRight = nullptr;
    Transform* transCollect = nullptr;

private:
    bool _bPlayingCollect = false;
    bool _bColour = false;
    uint32_t _nCollectGeneration = 0;
};

}  // namespace mw
