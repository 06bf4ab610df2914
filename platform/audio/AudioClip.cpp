/*
 * Holds the table of audio clips by name, filled from JSON or by Put and read through Find.
 * LoadFile reads the text and hands it to LoadJson with the file's own directory as the folder.
 * LoadJson collects the valid entries first and then merges them, so a document it rejects leaves
 * the table as it was.
 */
#include "platform/audio/AudioClip.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/json/JsonRecord.h"

namespace mw::audio {

ClipTable& ClipTable::Instance() {
    static ClipTable t;
    return t;
}

bool ClipTable::LoadFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        log::Error("audio: cannot open clip table " + path);
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return LoadJson(ss.str(), std::filesystem::path(path).parent_path().string());
}

bool ClipTable::LoadJson(const std::string& text, const std::string& folder) {
    nlohmann::json j;
    if (!json::Parse(text, j) || !j.is_object() || !j.contains("clips") || !j["clips"].is_object()) {
        log::Error("audio: clip table is not {\"clips\": {...}}");
        return false;
    }
    std::unordered_map<std::string, ClipRef> loaded;
    for (auto it = j["clips"].begin(); it != j["clips"].end(); ++it) {
        const auto& v = *it;
        // Length is required because voices are timed by it; 0 is accepted. A bad entry is skipped
        // and the others still load.
        if (!v.is_object() || !v.contains("length") || !v["length"].is_number() || v["length"].get<float>() < 0) {
            log::Warning("audio: clip '" + it.key() + "' has no valid length, skipped");
            continue;
        }
        auto c = std::make_shared<AudioClip>();
        c->name = it.key();
        c->length = v["length"].get<float>();
        // The file is optional: a clip without one still has its length, and SdlAudio plays it as
        // silence.
        if (v.contains("file") && v["file"].is_string()) c->file = v["file"].get<std::string>();
        loaded[c->name] = c;
    }
    folder_ = folder;
    // Names already in the table are replaced and the others stay. A voice that is playing holds
    // its own reference to the old clip.
    for (auto& [k, v] : loaded) clips_[k] = v;
    return true;
}

void ClipTable::Put(const std::string& name, float length, const std::string& file) {
    auto c = std::make_shared<AudioClip>();
    c->name = name;
    c->length = length < 0 ? 0 : length;
    c->file = file;
    clips_[name] = c;
}

void ClipTable::Clear() { clips_.clear(); }

// An unknown name gives null, which AudioBackend::Start answers with voice 0.
ClipRef ClipTable::Find(const std::string& name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : it->second;
}

}  // namespace mw::audio
