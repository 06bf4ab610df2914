#pragma once
// Sound clips by name. What the game needs of a clip is its length, which comes from data
// (content/audio/clips.json), so timing is the same with or without sound files.
#include <memory>
#include <string>
#include <unordered_map>

namespace mw::audio {

struct AudioClip {
    std::string name;
    float length = 0;   // seconds
    std::string file;   // relative to the clip table's folder; may be missing
};
using ClipRef = std::shared_ptr<const AudioClip>;

class ClipTable {
public:
    static ClipTable& Instance();

    // {"clips": {"name": {"length": 0.4, "file": "sfx/name.ogg"}, ...}}. Bad entries are skipped with a
    // warning; a bad file leaves the table as it was and returns false.
    bool LoadFile(const std::string& path);
    bool LoadJson(const std::string& text, const std::string& folder);
    void Put(const std::string& name, float length, const std::string& file = {});
    void Clear();

    // Nothing when the name is unknown.
    ClipRef Find(const std::string& name) const;
    const std::string& Folder() const { return folder_; }
    size_t Size() const { return clips_.size(); }

private:
    std::string folder_;
    std::unordered_map<std::string, ClipRef> clips_;
};

}  // namespace mw::audio
