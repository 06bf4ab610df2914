#pragma once
// Where the labels read the string table. The interface framework sits below the game data, so
// the data layer fills this in once its table registry exists; until then labels wait.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Scoped.h"

namespace mw {

class TextSource {
public:
    virtual ~TextSource() = default;
    // The table registry is there and its string table is loaded.
    virtual bool IsLoaded() const = 0;
    // The row's text in that language (Japanese and Korean have their own column, every other
    // code reads English); nothing when the id has no row (the source logs the missing id).
    virtual std::optional<std::string> GetLocalString(int32_t id, int32_t language) const = 0;

    // The installed source; null while none is (the app installs the data layer's for as long as it runs).
    static TextSource* Current();
    [[nodiscard]] static Scoped<std::shared_ptr<TextSource>> Install(std::shared_ptr<TextSource> source);
};

// The display-language text of a string id, or nothing (no source, not loaded, or no row).
std::optional<std::string> LocalString(int32_t id);

}  // namespace mw
