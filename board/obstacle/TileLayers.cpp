/*
 * Gives the floor pieces that need more than one plain sprite their behaviour: partition walls,
 * flour covers and buried trays. BuildArt makes the parts once, while SetData runs for each use
 * and clears what the last use left behind. For a tray, SetSize has to follow SetData, which hides
 * every picture and zeroes the size, and PlayExcavateAni then picks its state from that size.
 */
#include "board/obstacle/TileLayers.h"

#include <string>

#include "board/obstacle/PieceArt.h"
#include "platform/core/Log.h"
#include "platform/render/SpriteRenderer.h"
#include "shell/anim/AnimationPlayer.h"

namespace mw {

void TilePartition::BuildArt(const char* spriteName) {
    if (anim) return;
    PieceBase::BuildArt(spriteName);
    // Their look comes with each use (SetData), once the pictures' folders are known.
    goLeft = pieceart::AddSprite(gameObject(), "Left", std::string())->gameObject();
    goRight = pieceart::AddSprite(gameObject(), "Right", std::string())->gameObject();
    // The walls stand 50 units either side of the centre, the same half cell that SetSize counts
    // with.
    goLeft->transform()->SetLocalPosition(-50.0f, 0.0f, 0.0f);
    goRight->transform()->SetLocalPosition(50.0f, 0.0f, 0.0f);
}

void TilePartition::SetData(E_MapData eMapData_) {
    PieceBase::SetData(eMapData_);
    const bool left = eMapData_ == E_MapData::BASE_TILES_PARTITION_LEFT;
    const bool right = eMapData_ == E_MapData::BASE_TILES_PARTITION_RIGHT;
    for (GameObject* wall : {goLeft, goRight}) {
        if (!wall) continue;
        if (auto* sr = wall->GetComponent<render::SpriteRenderer>()) sr->SetSprite(pieceart::PictureOr("tile_wall", "tile_partition_wall"));
    }
    // Both sides are set every time, because a reused piece may have shown the other wall before.
    // With any other code both stay hidden and the log gets an error.
    if (goLeft) goLeft->SetActive(left);
    if (goRight) goRight->SetActive(right);
    if (!left && !right) log::Error("칸막이는 좌/우 중 적어도 하나는 설정되어야 합니다.");
}

void TileFlour::SetData(E_MapData eMapData_) {
    PieceBase::SetData(eMapData_);
    // Only one and two layers have an idle pose; thicker covers show just the picture of their
    // code.
    if (eMapData_ == E_MapData(3001)) PlayIdle("obj_hiddentile01_idle");
    else if (eMapData_ == E_MapData(3002)) PlayIdle("obj_hiddentile02_idle");
}

// Takes off one layer per hit. From 3003 the first hit only changes the code to 3002, the second
// plays the peel and leaves 3001, and the third plays the finish and returns true.
bool TileFlour::Resolve() {
    PieceSFX(E_SFX::zib_sfx_obstable_flour_pop);
    const int32_t c = ToInt(_eMapData);
    if (c <= 3001) {
        PlayFinish("obj_hiddentile01_match");
        return true;
    }
    if (c == 3002) {
        _lastState = "obj_hiddentile02_match";
        // The one-layer pose follows the peel.
        Ref<TileFlour> self(this);
        // The piece may go back into use elsewhere before the peel ends. The serial then differs,
        // and the late callback must not disturb the new use.
        const uint32_t serial = _nUseSerial;
        PlayThen("obj_hiddentile02_match", [self, serial] {
            if (self && self->_nUseSerial == serial && self->isUse) self->PlayIdle("obj_hiddentile01_idle");
        });
    }
    // The code drops at once, without waiting for the peel, so the next hit already counts against
    // the new layer.
    _eMapData = static_cast<E_MapData>(c - 1);
    ShowCodeArt();
    return false;
}

void AbstractHiddenTile::BuildArt(const char* spriteName) {
    // A set anim marks the parts as built, so a second call adds no duplicate pictures. The base
    // BuildArt is not called, which leaves `sprite` null; the ten size pictures take its place.
    if (anim) return;
    anim = pieceart::AddAnimator(gameObject());
    (void)spriteName;
    for (size_t i = 0; i < pictures.size(); ++i) {
        const std::string size = std::to_string(kPictureSizes[i][0]) + "x" + std::to_string(kPictureSizes[i][1]);
        // The picture is chosen when the size is known (SetSize).
        pictures[i] = pieceart::AddSprite(gameObject(), "go" + size, std::string())->gameObject();
    }
}

void AbstractHiddenTile::SetData(E_MapData eMapData_) {
    PieceBase::SetData(eMapData_);
    _nSizeX = 0;
    _nSizeY = 0;
    _goSelect = nullptr;
    for (GameObject* picture : pictures)
        if (picture) picture->SetActive(false);
}

void AbstractHiddenTile::SetSize(int32_t nX, int32_t nY, bool bModifyPosi) {
    _nSizeX = nX;
    _nSizeY = nY;
    _goSelect = nullptr;
    for (size_t i = 0; i < pictures.size(); ++i)
        if (kPictureSizes[i][0] == nX && kPictureSizes[i][1] == nY) _goSelect = pictures[i];
    // A size without a picture, such as 3 x 1, is still remembered, but nothing is shown.
    if (!_goSelect) return;
    for (size_t i = 0; i < pictures.size(); ++i) {
        if (pictures[i] != _goSelect) continue;
        const std::string size = std::to_string(kPictureSizes[i][0]) + "x" + std::to_string(kPictureSizes[i][1]);
        if (auto* sr = _goSelect->GetComponent<render::SpriteRenderer>())
            sr->SetSprite(pieceart::PictureOr(pieceart::TrayPicture(i), "tile_tray_" + size));
    }
    if (bModifyPosi) {
        Transform* t = _goSelect->transform();
        // For 4 x 2 cells this gives (150, 50), the middle of the area as seen from its first
        // cell. The depth is kept.
        t->SetLocalPosition(static_cast<float>(nX - 1) * 50.0f, static_cast<float>(nY - 1) * 50.0f, t->localPosition().z);
    }
    _goSelect->SetActive(true);
}

void AbstractHiddenTile::PlayExcavateAni(std::function<void()> onComplete) {
    PieceSFX(E_SFX::zib_sfx_obstable_tray_pop);
    // Only the proportion counts: every square uses the 1x1 state, 4 x 2 the horizontal one and 3
    // x 6 the vertical one.
    const char* state = _nSizeX == _nSizeY ? "obj_hidden_1x1_clear"
                        : _nSizeX > _nSizeY ? "obj_hidden_1x2_h_clear"
                                            : "obj_hidden_1x2_v_clear";
    _lastState = state;
    PlayThen(state, [done = std::move(onComplete)] {
        if (done) done();
    });
}

}  // namespace mw
