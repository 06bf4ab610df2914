/*
 * Gives level code one way to the player's data: Get returns the installed ILevelPlayer or,
 * without one, a fallback that forwards to the UserInfo singleton. The fallback has no fields, so
 * its changes land in UserInfo itself.
 */
#include "level/LevelPlayer.h"

#include "data/player/PlayerServices.h"
#include "data/player/UserInfo.h"

#include <utility>

namespace mw {

namespace {

class UserInfoLevelPlayer final : public ILevelPlayer {
public:
    bool IsUseReadyItem(int32_t eType) override {
        return UserInfo::Instance()->transmissionReadyInfo.IsUseReadyItem(static_cast<ItemInfo::E_Type>(eType));
    }
    void ResetReadyItems() override { UserInfo::Instance()->transmissionReadyInfo.Reset(); }
    void UseItem(int32_t eType) override { UserInfo::Instance()->item.Use(static_cast<ItemInfo::E_Type>(eType)); }
    int32_t CheckUnlockItem(bool bReadyItem) override { return UserInfo::Instance()->item.CheckUnlockItem(bReadyItem); }
    void ShowItemAcquisitionPopup(int32_t eType, std::function<void()> onComplete) override {
        // Without the popup the presentation is over at once; waiting would keep input off for good.
        if (!PlayerServices::Get().showItemAcquisition) {
            if (onComplete) onComplete();
            return;
        }
        UserInfo::Instance()->item.ShowItemAcquisitionPopup(static_cast<ItemInfo::E_Type>(eType), std::move(onComplete));
    }
    bool SpendCoin(int32_t n) override { return UserInfo::Instance()->SpendGoods(E_GoodsType::COIN, n); }
    void AddChallengeStep() override {
        ChallengeInfo& challenge = UserInfo::Instance()->challengeInfo;
        challenge.set_step(challenge.step() + 1);
    }
    void ClearReportError() override { UserInfo::Instance()->isError = false; }
};

// Returns a reference to the pointer so that Install can replace it; the function-local static is
// ready even when first used during static initialization.
ILevelPlayer*& Slot() {
    static ILevelPlayer* slot = nullptr;
    return slot;
}

}  // namespace

// The slot is read on each call, so a newly installed player is seen from the next Get, while a
// reference kept from earlier still names the old one.
ILevelPlayer& ILevelPlayer::Get() {
    static UserInfoLevelPlayer fallback;
    ILevelPlayer* p = Slot();
    return p ? *p : fallback;
}

// Hands back the previous player so that a caller can restore it; null brings back the fallback.
// The slot does not own the object, which must outlive its time there.
ILevelPlayer* ILevelPlayer::Install(ILevelPlayer* player) { return std::exchange(Slot(), player); }

}  // namespace mw
