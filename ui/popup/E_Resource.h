#pragma once
// The identity of every popup and of a few shared scene objects. The registry keeps at most one
// popup per value; the template bank keeps one template per value, in value order.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace mw {

enum class E_Resource : int32_t {
    CanvasCoverManager = 0,
    CommonResource = 1,
    PopupCommon = 2,
    PopupDailyChallenge = 3,
    PopupDailyCheck = 4,
    PopupDailyHeart = 5,
    PopupFailContinue = 6,
    PopupGameLevel = 7,
    PopupHeartShop = 8,
    PopupItemAcquisition = 9,
    PopupLeaveGame = 10,
    PopupLevelClear = 11,
    PopupLivingRoom = 12,
    PopupOption = 13,
    PopupPostBox = 14,
    PopupReplay = 15,
    PopupReview = 16,
    PopupRoulette = 17,
    PopupShopValentines = 18,
    PopupStarterPack = 19,
    ResourceManager = 20,
    CanvasInitScreen = 21,
    PopupMiniGameClear = 22,
    PopupMiniGameStart = 23,
    PopupZibstagram = 24,
    PopupCamera = 25,
    PopupClearFinale = 26,
    PopupDailyNacho = 27,
    PopupInGameItem = 28,
    PopupLevelStart = 29,
    PopupRoomDeco = 30,
    PopupShop = 31,
    PopupUpdate = 32,
    SoundManager = 33,
    TutorialManager = 34,
};

inline constexpr std::size_t kResourceCount = 35;

// Which popup base a value's template carries; None for the shared objects that are placed in the
// scene by other means and never requested through the bank.
enum class PopupBase : uint8_t { None, Abstract, Animator };

struct ResourceInfo {
    E_Resource value;
    std::string_view member;     // the member's name
    std::string_view className;  // the class on the template's root (empty for shared objects)
    PopupBase base;
};

// One row per value, in value order. Template ids are the member names.
inline constexpr std::array<ResourceInfo, kResourceCount> kResourceTable{{
    {E_Resource::CanvasCoverManager, "CanvasCoverManager", "", PopupBase::None},
    {E_Resource::CommonResource, "CommonResource", "", PopupBase::None},
    {E_Resource::PopupCommon, "PopupCommon", "PopupCommon", PopupBase::Animator},
    {E_Resource::PopupDailyChallenge, "PopupDailyChallenge", "PopupDailyChallenge", PopupBase::Animator},
    {E_Resource::PopupDailyCheck, "PopupDailyCheck", "PopupDailyCheck", PopupBase::Animator},
    {E_Resource::PopupDailyHeart, "PopupDailyHeart", "PopupDailyHeart", PopupBase::Abstract},
    {E_Resource::PopupFailContinue, "PopupFailContinue", "PopupFailContinue", PopupBase::Animator},
    {E_Resource::PopupGameLevel, "PopupGameLevel", "PopupGameLevel", PopupBase::Animator},
    {E_Resource::PopupHeartShop, "PopupHeartShop", "PopupHeartShop", PopupBase::Animator},
    {E_Resource::PopupItemAcquisition, "PopupItemAcquisition", "PopupItemAcquisition", PopupBase::Animator},
    {E_Resource::PopupLeaveGame, "PopupLeaveGame", "PopupLeaveGame", PopupBase::Animator},
    {E_Resource::PopupLevelClear, "PopupLevelClear", "PopupLevelClear", PopupBase::Animator},
    {E_Resource::PopupLivingRoom, "PopupLivingRoom", "PopupLivingRoom", PopupBase::Abstract},
    {E_Resource::PopupOption, "PopupOption", "PopupOption", PopupBase::Animator},
    {E_Resource::PopupPostBox, "PopupPostBox", "PopupPostBox", PopupBase::Abstract},
    {E_Resource::PopupReplay, "PopupReplay", "PopupReplay", PopupBase::Animator},
    {E_Resource::PopupReview, "PopupReview", "PopupReview", PopupBase::Abstract},
    {E_Resource::PopupRoulette, "PopupRoulette", "PopupRoulette", PopupBase::Animator},
    {E_Resource::PopupShopValentines, "PopupShopValentines", "PopupShopValentines", PopupBase::Animator},
    {E_Resource::PopupStarterPack, "PopupStarterPack", "PopupStarterPack", PopupBase::Animator},
    {E_Resource::ResourceManager, "ResourceManager", "", PopupBase::None},
    {E_Resource::CanvasInitScreen, "CanvasInitScreen", "", PopupBase::None},
    {E_Resource::PopupMiniGameClear, "PopupMiniGameClear", "PopupMiniGameClear", PopupBase::Abstract},
    {E_Resource::PopupMiniGameStart, "PopupMiniGameStart", "PopupMiniGameStart", PopupBase::Abstract},
    {E_Resource::PopupZibstagram, "PopupZibstagram", "PopupZibstagram", PopupBase::Animator},
    {E_Resource::PopupCamera, "PopupCamera", "PopupCamera", PopupBase::Abstract},
    {E_Resource::PopupClearFinale, "PopupClearFinale", "PopupClearFinale", PopupBase::Animator},
    {E_Resource::PopupDailyNacho, "PopupDailyNacho", "PopupDailyNacho", PopupBase::Animator},
    {E_Resource::PopupInGameItem, "PopupInGameItem", "PopupIngameItem", PopupBase::Abstract},
    {E_Resource::PopupLevelStart, "PopupLevelStart", "PopupLevelStart", PopupBase::Abstract},
    {E_Resource::PopupRoomDeco, "PopupRoomDeco", "PopupRoomDeco", PopupBase::Abstract},
    {E_Resource::PopupShop, "PopupShop", "PopupShop", PopupBase::Animator},
    {E_Resource::PopupUpdate, "PopupUpdate", "PopupUpdate", PopupBase::Animator},
    {E_Resource::SoundManager, "SoundManager", "", PopupBase::None},
    {E_Resource::TutorialManager, "TutorialManager", "", PopupBase::None},
}};

constexpr bool IsValidResource(E_Resource value) {
    auto i = static_cast<int32_t>(value);
    return i >= 0 && i < static_cast<int32_t>(kResourceCount);
}
// The row of a value; the first row for a value outside the enumeration (check IsValidResource).
constexpr const ResourceInfo& ResourceInfoOf(E_Resource value) {
    return kResourceTable[IsValidResource(value) ? static_cast<std::size_t>(value) : 0];
}
constexpr std::string_view E_ResourceName(E_Resource value) {
    return IsValidResource(value) ? ResourceInfoOf(value).member : std::string_view("?");
}

}  // namespace mw
