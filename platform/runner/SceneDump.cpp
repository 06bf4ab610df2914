/*
 * Turns the loaded scenes, and the persistent one if there is one, into a JSON tree and writes it
 * to a file. DumpScenes walks each scene's root objects, and DumpObject recurses from there
 * through the children. Keys keep the order in which they are inserted, so that order is part of
 * the output, and rounding keeps small float differences out of it.
 */
#include "platform/runner/SceneDump.h"

#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/core/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/runner/GameHooks.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace mw::runner {

namespace {
// Two decimals keep dumps stable across float noise.
double R(float v) { return std::round(static_cast<double>(v) * 100.0) / 100.0; }
// Gives an array of rounded numbers: (1.234, 0, -2) becomes [1.23, 0.0, -2.0].
nlohmann::ordered_json V3(const Vector3& v) { return {R(v.x), R(v.y), R(v.z)}; }
}  // namespace

// Needs a non-null object. Inactive objects are dumped too, told apart by their flags. Size, text
// and sprite keys appear only when the matching component is there, so readers must allow for
// their absence.
nlohmann::ordered_json DumpObject(GameObject* go) {
    nlohmann::ordered_json j;
    j["name"] = go->name();
    j["active"] = go->activeSelf();
    j["activeInHierarchy"] = go->activeInHierarchy();
    j["layer"] = go->layer();
    j["position"] = V3(go->transform()->position());
    j["localPosition"] = V3(go->transform()->localPosition());
    if (auto* rt = go->GetComponent<ui::RectTransform>()) {
        Vector2 s = rt->size();
        Vector2 a = rt->anchoredPosition();
        j["size"] = {R(s.x), R(s.y)};
        j["anchoredPosition"] = {R(a.x), R(a.y)};
    }
    if (auto* t = go->GetComponent<ui::Text>()) j["text"] = t->text();
    if (auto* img = go->GetComponent<ui::Image>(); img && img->sprite()) j["sprite"] = img->sprite()->name;
    // Made an array up front so that an object without children gives [] and not null.
    nlohmann::ordered_json kids = nlohmann::ordered_json::array();
    for (size_t i = 0; i < go->childCount(); ++i) kids.push_back(DumpObject(go->GetChild(i)));
    j["children"] = std::move(kids);
    return j;
}

nlohmann::ordered_json DumpScenes() {
    nlohmann::ordered_json out;
    auto dumpScene = [](Scene* s) {
        nlohmann::ordered_json sj;
        sj["name"] = s->name();
        nlohmann::ordered_json roots = nlohmann::ordered_json::array();
        for (GameObject* go : s->GetRootGameObjects()) roots.push_back(DumpObject(go));
        sj["objects"] = std::move(roots);
        return sj;
    };
    nlohmann::ordered_json scenes = nlohmann::ordered_json::array();
    for (size_t i = 0; i < SceneManager::sceneCount(); ++i)
        if (Scene* s = SceneManager::GetSceneAt(i)) scenes.push_back(dumpScene(s));
    out["scenes"] = std::move(scenes);
    // What is kept across loads (the main-thread queue, the device dialog), apart from the loaded scenes.
    if (Scene* kept = SceneManager::GetPersistentScene()) out["persistent"] = dumpScene(kept);
    // The game's hook runs last, so it receives the finished document and can add to it.
    if (const GameHooks& hooks = GetGameHooks(); hooks.addToDump) hooks.addToDump(out);
    return out;
}

// Creates missing parent folders, then overwrites the file. A folder that can't be created shows
// up as a failed open, which is logged and returns false.
bool WriteDump(const std::string& path) {
    std::error_code ec;
    auto parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    std::ofstream f(path);
    if (!f) {
        log::Error("dump: cannot write " + path);
        return false;
    }
    f << DumpScenes().dump(2) << "\n";
    // The stream's state also covers the write above, not just the open.
    return static_cast<bool>(f);
}

}  // namespace mw::runner
