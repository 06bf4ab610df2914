#pragma once
// The player's counts of the seven held item kinds (three boosters chosen before a level, four in-level
// items), each stored under the kind's member name; which kinds are unlocked at the current level, the one
// that unlocks exactly now, and the changed counts the server packets carry. TransmissionReadyInfo holds
// the pre-level choices between the level-start popup and the board.
#include <array>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "data/player/PlayerRecords.h"
#include "shell/util/EnumNames.h"

namespace mw {

class UpdateUserLocalData;

class ItemInfo {
public:
    enum class E_Type : int32_t {
        NONE = -1,
        LINE = 1,
        RANGE = 2,
        COLOR = 3,
        MOVE = 100,  // extra moves before a level: chosen, never held or stored
        HAMMER = 101,
        CUTTER = 102,
        STONE_MORTAR = 103,
        CHANGE_PLACE = 104,
    };
    // The held kinds, in the order they are kept and walked.
    static constexpr std::array<E_Type, 7> kHeldKinds = {E_Type::LINE,   E_Type::RANGE,        E_Type::COLOR,
                                                         E_Type::HAMMER, E_Type::CUTTER,       E_Type::STONE_MORTAR,
                                                         E_Type::CHANGE_PLACE};
    // A value of 100 or less is a booster kind, above 100 an in-level item.
    static bool IsBooster(E_Type kind) { return static_cast<int32_t>(kind) <= 100; }
    static bool IsHeldKind(int32_t value);
    // The storage and change-set key of a kind: its member name.
    static std::string_view KeyOf(E_Type kind);

    struct ItemValue {
        E_Type eType = E_Type::NONE;
        int32_t count = 0;
        int32_t unlockLevel = 0;
    };

    // The change-set is marked by Use and AddCount; currentLevel is the player's current level.
    ItemInfo(UpdateUserLocalData& changes, std::function<int32_t()> currentLevel);

    // Reads the item table and the stored counts (a first start stores each kind's init_count). A kind
    // without an item row is logged and not held.
    void Initialize();

    // The count held; 0 for a kind not held.
    int32_t GetCount(E_Type kind) const;
    // The current level is at least the kind's unlock level (false without an item row).
    bool IsUnlock(E_Type kind) const;
    // Takes one: marks the kind for the server and stores the new count. MOVE, a kind not held and a count
    // of 0 change nothing.
    void Use(E_Type kind);
    // Sets and stores the count, without a mark. A kind not held is logged; a negative count is refused.
    bool SetCount(E_Type kind, int32_t n);
    // Marks the kind, adds n and asks for a user update. Refused (false, nothing marked) when the count
    // would go below 0 or past the 32-bit range, or the kind is not held.
    bool AddCount(E_Type kind, int32_t n);
    // The server's counts replace the local ones: each kind present in its array takes that count; a
    // missing array (null) or record, or a negative count, leaves it. Marks are not touched.
    void UpdateServerData(const std::vector<BoosterResData>* boosters, const std::vector<ItemResData>* items);
    // The kind (a booster when bReadyItem, else an in-level item) whose unlock level is the current level,
    // reported once per level through the stored "item_unlock"; else -1.
    int32_t CheckUnlockItem(bool bReadyItem);
    void ShowItemAcquisitionPopup(E_Type kind, std::function<void()> onComplete);
    // The marked counts of the boosters and of the in-level items, in walk order; empty when none is marked.
    std::vector<BoosterResData> GetBoosterResData();
    std::vector<ItemResData> GetItemResData();

    int32_t highestUnlockLevel() const { return _nHighestUnlockLevel; }

private:
    ItemValue* Find(E_Type kind);
    const ItemValue* Find(E_Type kind) const;
    // Stores and keeps a count read or received; negative counts change nothing.
    void PutCount(E_Type kind, int32_t n, int32_t unlockLevel);

    UpdateUserLocalData& changes_;
    std::function<int32_t()> currentLevel_;
    std::vector<ItemValue> _dicItem;  // in kHeldKinds order
    int32_t _nHighestUnlockLevel = 0;
    std::vector<BoosterResData> _listBoosterResData;
    std::vector<ItemResData> _listItemResData;
};

// The pre-level choices: LINE, RANGE, COLOR and MOVE, all false at first.
class TransmissionReadyInfo {
public:
    // Other kinds are ignored.
    void SetData(ItemInfo::E_Type kind, bool b);
    // False for other kinds.
    bool IsUseReadyItem(ItemInfo::E_Type kind) const;
    void Reset();

private:
    static int IndexOf(ItemInfo::E_Type kind);
    std::array<bool, 4> _dicItemSelection{};
};

template <>
struct EnumNames<ItemInfo::E_Type> {
    using E = ItemInfo::E_Type;
    static constexpr std::array<EnumName<E>, 9> entries{{
        {"NONE", E::NONE},
        {"LINE", E::LINE},
        {"RANGE", E::RANGE},
        {"COLOR", E::COLOR},
        {"MOVE", E::MOVE},
        {"HAMMER", E::HAMMER},
        {"CUTTER", E::CUTTER},
        {"STONE_MORTAR", E::STONE_MORTAR},
        {"CHANGE_PLACE", E::CHANGE_PLACE},
    }};
};

}  // namespace mw
