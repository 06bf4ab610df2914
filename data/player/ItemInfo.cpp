/*
 * Holds the player's item and booster counts, each kept both in a list in memory and in
 * preferences under the name of its kind. Initialize fills the list from the item table and must
 * run once the tables are loaded, since the other methods act only on kinds found there. Use and
 * AddCount mark a kind as modified and store the new count; GetBoosterResData and GetItemResData
 * collect the marked kinds as counts to send. Counts from the server come in through
 * UpdateServerData, which sets no mark.
 */
#include "data/player/ItemInfo.h"

#include <algorithm>
#include <limits>
#include <string>

#include "data/player/PlayerServices.h"
#include "data/player/UpdateUserLocalData.h"
#include "data/table/TableManager.h"
#include "shell/log/Debug.h"
#include "shell/prefs/PrefsManager.h"

namespace mw {
namespace {

const Table_itemRow* ItemRow(ItemInfo::E_Type kind) {
    TableManager* tables = TableManager::TryGet();
    // Null until loading is complete, which leaves Initialize with no kinds to hold and makes
    // IsUnlock answer false.
    if (!tables || !tables->isLoadComplete()) return nullptr;
    return tables->GetitemRow(static_cast<int32_t>(kind));
}

}  // namespace

bool ItemInfo::IsHeldKind(int32_t value) {
    for (E_Type k : kHeldKinds) {
        if (static_cast<int32_t>(k) == value) return true;
    }
    return false;
}

// The enumerator's name is both the preference key and the modified mark, so renaming one would
// lose the stored counts. It may be empty for a value that has no name.
std::string_view ItemInfo::KeyOf(E_Type kind) { return EnumToName(kind); }

ItemInfo::ItemInfo(UpdateUserLocalData& changes, std::function<int32_t()> currentLevel)
    : changes_(changes), currentLevel_(std::move(currentLevel)) {}

void ItemInfo::Initialize() {
    // Emptied first so that a repeated call rebuilds the list instead of keeping counts from
    // before.
    _dicItem.clear();
    _listBoosterResData.clear();
    _listItemResData.clear();
    _nHighestUnlockLevel = 0;
    for (E_Type kind : kHeldKinds) {
        const Table_itemRow* row = ItemRow(kind);
        if (!row) {
            Debug::LogError("ItemInfo: no item row for " + std::string(KeyOf(kind)) + "; the kind is not held");
            continue;
        }
        // Covers held kinds only; CheckUnlockItem uses it to stop early once the player is past
        // the last unlock.
        if (row->unlock_level > _nHighestUnlockLevel) _nHighestUnlockLevel = row->unlock_level;
        const int32_t stored = PrefsManager::GetInt(KeyOf(kind), row->init_count);
        // A damaged negative count reads as the first-start count.
        PutCount(kind, stored < 0 ? std::max(0, row->init_count) : stored, row->unlock_level);
    }
}

// The pointer leads into the vector and is good only until PutCount appends a kind or Initialize
// clears the list.
ItemInfo::ItemValue* ItemInfo::Find(E_Type kind) {
    for (ItemValue& v : _dicItem) {
        if (v.eType == kind) return &v;
    }
    return nullptr;
}

const ItemInfo::ItemValue* ItemInfo::Find(E_Type kind) const {
    // The cast is sound because the other overload changes nothing and the result is const again.
    return const_cast<ItemInfo*>(this)->Find(kind);
}

void ItemInfo::PutCount(E_Type kind, int32_t n, int32_t unlockLevel) {
    // A negative count means "no news" and leaves the kind as it was; UpdateServerData relies on
    // this for kinds the server did not list.
    if (n < 0) return;
    PrefsManager::SetInt(KeyOf(kind), n);
    if (ItemValue* v = Find(kind)) {
        v->count = n;
    } else {
        _dicItem.push_back(ItemValue{kind, n, unlockLevel});
    }
}

int32_t ItemInfo::GetCount(E_Type kind) const {
    const ItemValue* v = Find(kind);
    return v ? v->count : 0;
}

bool ItemInfo::IsUnlock(E_Type kind) const {
    const Table_itemRow* row = ItemRow(kind);
    // Reads the table row instead of the held entry, so it also works for kinds that are not held.
    // A missing row counts as locked.
    return row && currentLevel_ && currentLevel_() >= row->unlock_level;
}

void ItemInfo::Use(E_Type kind) {
    // MOVE is not counted down here: the call returns with no change, mark or log.
    if (kind == E_Type::MOVE) return;
    ItemValue* v = Find(kind);
    if (!v) {
        Debug::LogError(std::string(KeyOf(kind)) + "은 없는 아이템입니다.");
        return;
    }
    if (v->count <= 0) {
        Debug::LogError("ItemInfo.Use: no " + std::string(KeyOf(kind)) + " left");
        return;
    }
    // Marked only after the checks above, so a refused use leaves nothing to send. Unlike
    // AddCount, this does not call userUpdate.
    changes_.SetModified(KeyOf(kind));
    SetCount(kind, v->count - 1);
}

// Sets no modified mark: a caller whose change should reach the server marks the kind itself, as
// Use and AddCount do.
bool ItemInfo::SetCount(E_Type kind, int32_t n) {
    ItemValue* v = Find(kind);
    if (!v) {
        const std::string_view name = KeyOf(kind);
        // A kind with no name is logged by its number, so the message still tells which one was
        // asked for.
        Debug::LogError((name.empty() ? std::to_string(static_cast<int32_t>(kind)) : std::string(name)) +
                        "은 없는 아이템입니다.");
        return false;
    }
    if (n < 0) {
        Debug::LogError("ItemInfo.SetCount: " + std::string(KeyOf(kind)) + " cannot go below 0");
        return false;
    }
    v->count = n;
    PrefsManager::SetInt(KeyOf(kind), n);
    return true;
}

bool ItemInfo::AddCount(E_Type kind, int32_t n) {
    const ItemValue* v = Find(kind);
    if (!v) return SetCount(kind, 0);  // logs the kind
    // Added in 64 bits so the range test sees the true sum. A count of 2 with -3 gives -1 and is
    // refused, with -2 it becomes 0; 2147483647 plus 1 is refused rather than wrapped.
    const int64_t next = int64_t{v->count} + n;
    if (next < 0 || next > std::numeric_limits<int32_t>::max()) {
        Debug::LogError("ItemInfo.AddCount: " + std::string(KeyOf(kind)) + " " + std::to_string(v->count) + " + " +
                        std::to_string(n) + " is out of range; nothing changes");
        return false;
    }
    changes_.SetModified(KeyOf(kind));
    SetCount(kind, static_cast<int32_t>(next));
    // Runs last, when the mark and the new count are both in place for the update to read.
    if (const auto& update = PlayerServices::Get().userUpdate) update();
    return true;
}

void ItemInfo::UpdateServerData(const std::vector<BoosterResData>* boosters, const std::vector<ItemResData>* items) {
    // Walks a copy, because PutCount works on the list itself and an append there would break the
    // loop.
    for (const ItemValue& held : std::vector<ItemValue>(_dicItem)) {
        const int32_t id = static_cast<int32_t>(held.eType);
        // Stays -1 when the list is null or has no entry for the kind, and PutCount then keeps the
        // count. The first matching entry wins.
        int32_t n = -1;
        if (IsBooster(held.eType)) {
            if (boosters) {
                for (const BoosterResData& b : *boosters) {
                    if (b.booster_id == id) {
                        n = b.cnt;
                        break;
                    }
                }
            }
        } else if (items) {
            for (const ItemResData& i : *items) {
                if (i.item_id == id) {
                    n = i.cnt;
                    break;
                }
            }
        }
        PutCount(held.eType, n, held.unlockLevel);
    }
}

int32_t ItemInfo::CheckUnlockItem(bool bReadyItem) {
    const int32_t level = currentLevel_ ? currentLevel_() : 0;
    if (level > _nHighestUnlockLevel) return -1;
    for (const ItemValue& v : _dicItem) {
        if (IsBooster(v.eType) != bReadyItem) continue;
        if (v.unlockLevel != level) continue;
        // The mark holds the level last reported, so a repeated call at that level finds nothing
        // new. An absent mark reads as 0, so on a fresh store an unlock at level 0 is not
        // reported.
        if (PrefsManager::GetInt(PrefsManager::ITEM_UNLOCK, 0) == level) continue;
        PrefsManager::SetInt(PrefsManager::ITEM_UNLOCK, level);
        return static_cast<int32_t>(v.eType);
    }
    return -1;
}

void ItemInfo::ShowItemAcquisitionPopup(E_Type kind, std::function<void()> onComplete) {
    if (const auto& show = PlayerServices::Get().showItemAcquisition) {
        show(static_cast<int32_t>(kind), std::move(onComplete));
    } else {
        Debug::LogError("ItemInfo.ShowItemAcquisitionPopup: no popup to show " + std::string(KeyOf(kind)));
    }
}

std::vector<BoosterResData> ItemInfo::GetBoosterResData() {
    _listBoosterResData.clear();
    for (const ItemValue& v : _dicItem) {
        // The marks are only read, so a second call returns the same kinds until they are cleared
        // elsewhere. Counts go out as totals, not as differences.
        if (IsBooster(v.eType) && changes_.IsModified(KeyOf(v.eType))) {
            _listBoosterResData.push_back({static_cast<int32_t>(v.eType), v.count});
        }
    }
    return _listBoosterResData;
}

// The counterpart of GetBoosterResData for the remaining kinds; between them each modified held
// kind is reported exactly once.
std::vector<ItemResData> ItemInfo::GetItemResData() {
    _listItemResData.clear();
    for (const ItemValue& v : _dicItem) {
        if (!IsBooster(v.eType) && changes_.IsModified(KeyOf(v.eType))) {
            _listItemResData.push_back({static_cast<int32_t>(v.eType), v.count});
        }
    }
    return _listItemResData;
}

// Gives the slot in the selection array, which needs room for four. The -1 must be tested before
// the cast to size_t, where it would become a huge index; SetData ignores such kinds and
// IsUseReadyItem answers false.
int TransmissionReadyInfo::IndexOf(ItemInfo::E_Type kind) {
    switch (kind) {
        case ItemInfo::E_Type::LINE: return 0;
        case ItemInfo::E_Type::RANGE: return 1;
        case ItemInfo::E_Type::COLOR: return 2;
        case ItemInfo::E_Type::MOVE: return 3;
        default: return -1;
    }
}

void TransmissionReadyInfo::SetData(ItemInfo::E_Type kind, bool b) {
    const int i = IndexOf(kind);
    if (i >= 0) _dicItemSelection[static_cast<size_t>(i)] = b;
}

bool TransmissionReadyInfo::IsUseReadyItem(ItemInfo::E_Type kind) const {
    const int i = IndexOf(kind);
    return i >= 0 && _dicItemSelection[static_cast<size_t>(i)];
}

void TransmissionReadyInfo::Reset() { _dicItemSelection.fill(false); }

}  // namespace mw
