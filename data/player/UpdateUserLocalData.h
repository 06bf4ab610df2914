#pragma once
// The change-set for the game server: the keys of the items, boosters and decorations that changed since
// the server last took them, kept in the record "modified" of the game-data store so that a mark outlives
// a restart. Entries are never removed; a sync only lowers their flags.
//
// A mark goes only when the server's answer to a body that carried it has arrived. The sender takes
// Snapshot() when it builds the body and hands the same snapshot to Reset(sent) when the answer comes; a
// key marked again meanwhile (an item used during a slow request) keeps its mark, so its newer count goes
// with the next body. A failed request resets nothing.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/io/Fields.h"
#include "shell/records/SerializableList.h"

namespace mw {

struct UpdateLocalData {
    std::string key;
    bool modified = false;
    friend bool operator==(const UpdateLocalData&, const UpdateLocalData&) = default;
};
MW_FIELDS(UpdateLocalData, key, modified)

class UpdateUserLocalData {
public:
    static constexpr const char* FILE_NAME = "modified";

    // The marks one body carried: each key with the mark it had when the body was built.
    struct SentMarks {
        std::vector<std::pair<std::string, uint64_t>> keys;
        bool empty() const { return keys.empty(); }
    };

    // Reads the record; a missing or unreadable one gives an empty set, written at once.
    void Initialize();
    // Marks a key, adding it when new; written before it returns.
    void SetModified(std::string_view key);
    bool IsModified(std::string_view key) const;
    // Lowers every flag (an answer to a body that carried everything marked).
    void Reset();
    // Lowers the flags of the keys that body carried, unless marked again since it was built.
    void Reset(const SentMarks& sent);
    // The marks set now, for the body being built.
    SentMarks Snapshot() const;
    void SaveToLocal();

    const SerializableList<UpdateLocalData>& list() const { return _listModified; }

private:
    UpdateLocalData* Find(std::string_view key);

    SerializableList<UpdateLocalData> _listModified;
    // Per key, how many times it was marked in this run: tells a mark made after a snapshot.
    std::unordered_map<std::string, uint64_t> _markCount;
};

}  // namespace mw
