#pragma once
// What the goal panel and the limit ask of the effects layer. The level's effect manager implements it;
// the quiet one lands every flight at once, so the goals still count without effects.
#include <functional>

#include "board/map/E_MapData.h"
#include "platform/engine/Vector.h"

namespace mw {

class ILevelEffects {
public:
    virtual ~ILevelEffects() = default;
    // A goal piece flying from the emptied piece to its goal's icon: after fDelay seconds, then the
    // flight; onArrive runs once, when it lands (the panel's number changes then).
    virtual void ShowCollectSprite(const Vector3& from, const Vector3& target, E_MapData eMapData,
                                   E_MapData eMapDataModified, float fDelay, std::function<void()> onArrive) = 0;
    // The hurry warning (with its music and sound) on or off.
    virtual void ShowWarning(bool bShow) = 0;
    virtual bool IsShowWarning() const = 0;

    // The one that shows nothing: onArrive at once, no warning.
    static ILevelEffects& Quiet();
};

}  // namespace mw
