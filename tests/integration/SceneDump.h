#pragma once
// Reading a headless run's scene dump (--dump, `dump FILE`): objects by name or by path below the main
// scene's root, their texts and whether they are active.
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace mw::test {

inline std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The first object of that name at or below object, or null.
inline const nlohmann::json* FindIn(const nlohmann::json& object, const std::string& name) {
    if (object["name"] == name) return &object;
    for (const nlohmann::json& c : object["children"])
        if (const nlohmann::json* r = FindIn(c, name)) return r;
    return nullptr;
}

inline std::vector<std::string> SceneNames(const nlohmann::json& dump) {
    std::vector<std::string> names;
    for (const nlohmann::json& s : dump["scenes"]) names.push_back(s["name"]);
    return names;
}

// The main scene's root object.
inline const nlohmann::json* ContainerRoot(const nlohmann::json& dump) {
    for (const nlohmann::json& s : dump["scenes"])
        if (s["name"] == "Container")
            for (const nlohmann::json& o : s["objects"])
                if (o["name"] == "Container") return &o;
    return nullptr;
}

// Among the objects kept across scene loads.
inline const nlohmann::json* FindKept(const nlohmann::json& dump, const std::string& name) {
    if (!dump.contains("persistent")) return nullptr;
    for (const nlohmann::json& o : dump["persistent"]["objects"])
        if (const nlohmann::json* r = FindIn(o, name)) return r;
    return nullptr;
}

// The first object of that name below the main scene's root.
inline const nlohmann::json* Find(const nlohmann::json& dump, const std::string& name) {
    const nlohmann::json* root = ContainerRoot(dump);
    return root ? FindIn(*root, name) : nullptr;
}

// The object at a path of names below the main scene's root ("Canvas/Popups/..."), or null.
inline const nlohmann::json* At(const nlohmann::json& dump, const std::string& path) {
    const nlohmann::json* at = ContainerRoot(dump);
    std::stringstream parts(path);
    for (std::string name; at && std::getline(parts, name, '/');) {
        const nlohmann::json* next = nullptr;
        for (const nlohmann::json& c : (*at)["children"])
            if (c["name"] == name) next = &c;
        at = next;
    }
    return at;
}

inline std::string TextAt(const nlohmann::json& dump, const std::string& path) {
    const nlohmann::json* o = At(dump, path);
    return o && o->contains("text") ? (*o)["text"].get<std::string>() : std::string("<no " + path + ">");
}

inline bool ActiveAt(const nlohmann::json& dump, const std::string& path) {
    const nlohmann::json* o = At(dump, path);
    return o && (*o)["activeInHierarchy"].get<bool>();
}

inline std::string TextOf(const nlohmann::json& dump, const std::string& name) {
    const nlohmann::json* o = Find(dump, name);
    return o && o->contains("text") ? (*o)["text"].get<std::string>() : std::string();
}

inline bool Active(const nlohmann::json& dump, const std::string& name) {
    const nlohmann::json* o = Find(dump, name);
    return o && (*o)["activeInHierarchy"].get<bool>();
}

}  // namespace mw::test
