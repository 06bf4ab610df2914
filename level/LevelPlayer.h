#pragma once
// What the level start, the outcome and the level popup change of the player beyond services::Player:
// the items and the ready-booster choices, the coins a level skip costs, the challenge step and the
// mark of a level report that failed. The default one is the player record (UserInfo); tests install
// their own.
#include <cstdint>
#include <functional>

namespace mw {

class ILevelPlayer {
public:
    virtual ~ILevelPlayer() = default;
    // A ready booster (LINE 1, RANGE 2, COLOR 3, MOVE 100) was chosen for this start.
    virtual bool IsUseReadyItem(int32_t eType) = 0;
    virtual void ResetReadyItems() = 0;
    // One of the player's items of the kind is spent.
    virtual void UseItem(int32_t eType) = 0;
    // The booster (true) or in-level item (false) unlocking at the current level, reported once; -1 none.
    virtual int32_t CheckUnlockItem(bool bReadyItem) = 0;
    // The item acquisition popup for the kind; onComplete runs once when it closes (at once when there
    // is no popup to show).
    virtual void ShowItemAcquisitionPopup(int32_t eType, std::function<void()> onComplete) = 0;
    // Spends n coins; false (nothing spent) when they are short.
    virtual bool SpendCoin(int32_t n) = 0;
    // The daily challenge's step rises by one.
    virtual void AddChallengeStep() = 0;
    // Forgets that a level report failed (it only ever holds back the credit of that level).
    virtual void ClearReportError() = 0;

    // The installed one; the player record's when none is.
    static ILevelPlayer& Get();
    // Installs one until the returned previous one is installed again (nullptr: the default).
    static ILevelPlayer* Install(ILevelPlayer* player);
};

}  // namespace mw
