/*
 * Turns a template's JSON text into animator controllers and particle settings, and caches the
 * result by template name. Parsing is forgiving: an unusable entry is dropped or falls back to a
 * default, so parsed layers hold only named states, transitions whose ends exist and events in
 * time order. AnimLibrary sits on top: Controller and Particles both go through Template, which
 * reads the file on the first request and answers from the cache afterwards. Results are shared
 * pointers to const data or copies, so they outlive a cleared cache.
 */
#include "platform/anim/AnimData.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/json/JsonRecord.h"

namespace mw::anim {

using nlohmann::json;

// The match is exact, and among states of the same name the first one stored wins. The pointer
// aims into the states vector, so it holds only until that vector changes.
const AnimState* AnimLayer::Find(const std::string& state) const {
    for (const auto& s : states)
        if (s.name == state) return &s;
    return nullptr;
}

int AnimatorController::LayerOf(const std::string& state) const {
    for (size_t i = 0; i < layers.size(); ++i)
        if (layers[i].Find(state)) return static_cast<int>(i);
    return -1;
}

int AnimatorController::LayerIndex(const std::string& layerName) const {
    for (size_t i = 0; i < layers.size(); ++i)
        if (layers[i].name == layerName) return static_cast<int>(i);
    return -1;
}

// The pointers aim into the layers' own vectors, so they are valid only while this controller
// lives and its states stay unaltered.
std::vector<const AnimState*> AnimatorController::Clips() const {
    std::vector<const AnimState*> out;
    for (const auto& l : layers)
        for (const auto& s : l.states) out.push_back(&s);
    return out;
}

namespace {

// A number as a float, or nothing when a float cannot hold it.
std::optional<float> AsFloat(const json& v) {
    const double d = v.get<double>();
    // The test is negated so that a NaN, which fails every comparison, is turned away together
    // with infinities and values such as 1e39 that fit a double but not a float.
    if (!(std::fabs(d) <= std::numeric_limits<float>::max())) return std::nullopt;
    return static_cast<float>(d);
}

// The member as a float; one a float cannot hold keeps the default, with a warning.
float Num(const json& j, const char* key, float def, const std::string& where) {
    auto it = j.find(key);
    // A missing member or one of another type gives the default silently; only a number out of
    // range is logged.
    if (it == j.end() || !it->is_number()) return def;
    if (auto f = AsFloat(*it)) return *f;
    log::Warning("anim: " + where + ": '" + key + "' is out of range, the default is kept");
    return def;
}
// As with Num and Str, the value need not be an object: find then gives end() and the fallback is
// returned.
bool Flag(const json& j, const char* key, bool def) {
    auto it = j.find(key);
    return it != j.end() && it->is_boolean() ? it->get<bool>() : def;
}
std::string Str(const json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Matching is case-sensitive. Any other text, including the empty one from a missing op, gives
// nothing, which makes ParseController drop the whole transition.
std::optional<AnimCondition::Op> OpFromName(const std::string& s) {
    if (s == "if" || s == "true") return AnimCondition::Op::If;
    if (s == "ifnot" || s == "false") return AnimCondition::Op::IfNot;
    if (s == ">" || s == "greater") return AnimCondition::Op::Greater;
    if (s == "<" || s == "less") return AnimCondition::Op::Less;
    if (s == "==" || s == "equals") return AnimCondition::Op::Equals;
    if (s == "!=" || s == "notequals") return AnimCondition::Op::NotEquals;
    return std::nullopt;
}

// Builds one controller layer by layer. Within a layer the states must be read first, because the
// default state and both ends of each transition are checked against them with Find. The result is
// never null: without a layers array the controller simply has no layers.
std::shared_ptr<AnimatorController> ParseController(const std::string& where, const json& j) {
    auto c = std::make_shared<AnimatorController>();
    c->name = where;
    if (auto ps = j.find("parameters"); ps != j.end() && ps->is_array()) {
        for (const auto& p : *ps) {
            AnimParameter ap;
            ap.name = Str(p, "name");
            std::string type = Str(p, "type");
            if (type == "bool") ap.type = ParamType::Bool;
            else if (type == "float") ap.type = ParamType::Float;
            else if (type == "int") ap.type = ParamType::Int;
            else if (type == "trigger") ap.type = ParamType::Trigger;
            else {
                log::Warning("anim: " + where + ": parameter '" + ap.name + "' has unknown type '" + type + "'");
                continue;
            }
            // Parameters of all types keep their default in one float, so true becomes 1 and false
            // 0. A default of another kind leaves the field at 0.
            if (auto d = p.find("default"); d != p.end()) {
                if (d->is_boolean()) ap.defaultValue = d->get<bool>() ? 1.0f : 0.0f;
                else if (d->is_number()) ap.defaultValue = Num(p, "default", ap.defaultValue, where);
            }
            if (ap.name.empty()) continue;
            c->parameters.push_back(std::move(ap));
        }
    }
    auto ls = j.find("layers");
    if (ls == j.end() || !ls->is_array()) {
        log::Warning("anim: " + where + ": no layers");
        return c;
    }
    for (const auto& lj : *ls) {
        if (!lj.is_object()) continue;
        AnimLayer layer;
        layer.name = Str(lj, "name");
        layer.defaultState = Str(lj, "default");
        if (auto ss = lj.find("states"); ss != lj.end() && ss->is_array()) {
            for (const auto& sj : *ss) {
                AnimState st;
                st.name = Str(sj, "name");
                if (st.name.empty()) {
                    log::Warning("anim: " + where + ": a state without a name is skipped");
                    continue;
                }
                const std::string stateWhere = where + ": state '" + st.name + "'";
                st.length = Num(sj, "length", 0, stateWhere);
                if (!(st.length >= 0)) {
                    log::Warning("anim: " + where + ": state '" + st.name + "' has a negative length, taken as 0");
                    st.length = 0;
                }
                st.loop = Flag(sj, "loop", false);
                // Unlike the length, a negative speed is kept as given.
                st.speed = Num(sj, "speed", 1, stateWhere);
                if (auto es = sj.find("events"); es != sj.end() && es->is_array()) {
                    for (const auto& ej : *es) {
                        AnimEvent ev;
                        ev.function = Str(ej, "function");
                        // The time and the integer say when and what: an event with either out of range
                        // is dropped rather than fired at another time or with another number.
                        const auto time = ej.find("time");
                        const auto whole = ej.find("int");
                        // An absent or non-numeric member passes both checks and leaves the field
                        // at 0; only a number that does not fit drops the event.
                        const bool timeOk = time == ej.end() || !time->is_number() || AsFloat(*time);
                        // The open bounds lie one beyond int's range because the later cast
                        // truncates toward zero: 2147483647.9 passes and becomes 2147483647, while
                        // 2147483648 is refused. The check has to come before the cast, since
                        // converting a double that does not fit an int is undefined.
                        const bool intOk = whole == ej.end() || !whole->is_number() ||
                                           (whole->get<double>() > std::numeric_limits<int>::min() - 1.0 &&
                                            whole->get<double>() < std::numeric_limits<int>::max() + 1.0);
                        if (!timeOk || !intOk) {
                            log::Warning("anim: " + stateWhere + ": event '" + ev.function + "' has a" +
                                         (timeOk ? "n integer" : " time") + " out of range, skipped");
                            continue;
                        }
                        // A negative time is raised to 0, so an event at -0.5 belongs to the
                        // state's start.
                        ev.time = std::max(0.0f, Num(ej, "time", 0, stateWhere));
                        ev.stringParameter = Str(ej, "string");
                        // A float parameter out of range becomes 0 with a warning, and the event
                        // itself stays.
                        ev.floatParameter = Num(ej, "float", 0, stateWhere);
                        if (whole != ej.end() && whole->is_number())
                            ev.intParameter = static_cast<int>(whole->get<double>());
                        st.events.push_back(std::move(ev));
                    }
                    // The stable sort keeps events of equal time in file order: times 0.5, 0.2,
                    // 0.5 become 0.2, then the first 0.5, then the second.
                    std::stable_sort(st.events.begin(), st.events.end(),
                                     [](const AnimEvent& a, const AnimEvent& b) { return a.time < b.time; });
                }
                layer.states.push_back(std::move(st));
            }
        }
        // A default that names no state is cleared so that the next step can put the first state
        // in its place. After both steps defaultState is empty only when the layer has no states.
        if (!layer.defaultState.empty() && !layer.Find(layer.defaultState)) {
            log::Warning("anim: " + where + ": default state '" + layer.defaultState + "' does not exist");
            layer.defaultState.clear();
        }
        if (layer.defaultState.empty() && !layer.states.empty()) layer.defaultState = layer.states.front().name;
        if (auto ts = lj.find("transitions"); ts != lj.end() && ts->is_array()) {
            for (const auto& tj : *ts) {
                AnimTransition tr;
                tr.from = Str(tj, "from");
                tr.to = Str(tj, "to");
                // An absent source and "*" both end up empty, meaning any state, and skip the
                // existence check. An absent target also reads as empty but is refused, since no
                // stored state has an empty name.
                if (tr.from == "*") tr.from.clear();
                if (!layer.Find(tr.to) || (!tr.from.empty() && !layer.Find(tr.from))) {
                    log::Warning("anim: " + where + ": transition " + tr.from + " -> " + tr.to + " names a missing state");
                    continue;
                }
                if (auto e = tj.find("exitTime"); e != tj.end() && e->is_number()) {
                    // A value out of range leaves exitTime empty, so the transition then rests on
                    // its conditions alone and is dropped below if it has none.
                    tr.exitTime = AsFloat(*e);
                    if (!tr.exitTime)
                        log::Warning("anim: " + where + ": transition " + tr.from + " -> " + tr.to +
                                     ": 'exitTime' is out of range");
                }
                bool ok = true;
                if (auto cs = tj.find("conditions"); cs != tj.end() && cs->is_array()) {
                    for (const auto& cj : *cs) {
                        auto op = OpFromName(Str(cj, "op"));
                        if (!op) {
                            // One unreadable operator rejects the whole transition; leaving out
                            // just that condition would let the transition fire more easily than
                            // the data asks.
                            ok = false;
                            break;
                        }
                        tr.conditions.push_back({Str(cj, "parameter"), *op, Num(cj, "value", 0, where)});
                    }
                }
                // With neither an exit time nor a condition, nothing would say when the transition
                // may fire.
                if (!ok || (!tr.exitTime && tr.conditions.empty())) {
                    log::Warning("anim: " + where + ": transition " + tr.from + " -> " + tr.to + " has no valid condition");
                    continue;
                }
                layer.transitions.push_back(std::move(tr));
            }
        }
        c->layers.push_back(std::move(layer));
    }
    return c;
}

}  // namespace

std::shared_ptr<const TemplateAnimData> ParseTemplateAnimData(const std::string& templateName, const std::string& text) {
    json j;
    if (!mw::json::Parse(text, j) || !j.is_object()) {
        log::Error("anim: " + templateName + ": not a JSON object");
        return nullptr;
    }
    auto data = std::make_shared<TemplateAnimData>();
    if (auto as = j.find("animators"); as != j.end() && as->is_object()) {
        for (auto it = as->begin(); it != as->end(); ++it) {
            if (!it->is_object()) continue;
            // The joined name is for logs: key "Panel/Icon" in template "Shop" gives
            // "Shop/Panel/Icon". The map key stays the bare object path, which is what Controller
            // looks up.
            data->animators[it.key()] = ParseController(templateName + "/" + it.key(), *it);
        }
    }
    if (auto ps = j.find("particles"); ps != j.end() && ps->is_object()) {
        for (auto it = ps->begin(); it != ps->end(); ++it) {
            if (!it->is_object()) continue;
            // The fields start at their declared defaults and are passed back as fallbacks, so an
            // entry without a rate keeps 10. Negative numbers are raised to 0 except for speed,
            // which keeps its sign.
            ParticleData p;
            const std::string where = templateName + "/" + it.key();
            p.duration = std::max(0.0f, Num(*it, "duration", p.duration, where));
            p.lifetime = std::max(0.0f, Num(*it, "lifetime", p.lifetime, where));
            p.startDelay = std::max(0.0f, Num(*it, "startDelay", 0, where));
            p.loop = Flag(*it, "loop", false);
            p.playOnAwake = Flag(*it, "playOnAwake", false);
            p.rate = std::max(0.0f, Num(*it, "rate", p.rate, where));
            p.speed = Num(*it, "speed", p.speed, where);
            p.size = std::max(0.0f, Num(*it, "size", p.size, where));
            if (auto sp = it->find("sprite"); sp != it->end() && sp->is_string()) p.sprite = sp->get<std::string>();
            data->particles[it.key()] = p;
        }
    }
    return data;
}

AnimLibrary& AnimLibrary::Instance() {
    static AnimLibrary lib;
    return lib;
}

// Emptying the cache makes later requests read from the new folder. It also discards data given
// through Put, which must be put again.
void AnimLibrary::SetFolder(const std::string& dir) {
    dir_ = dir;
    cache_.clear();
}

// Replaces an entry already cached, while holders of the old data keep theirs. A null is stored
// like a miss, so the file is not read.
void AnimLibrary::Put(const std::string& templateName, std::shared_ptr<const TemplateAnimData> data) {
    cache_[templateName] = std::move(data);
}

// Remembered misses go too, so a file that has appeared since is found on the next request.
void AnimLibrary::Clear() { cache_.clear(); }

std::shared_ptr<const TemplateAnimData> AnimLibrary::Template(const std::string& templateName) {
    auto it = cache_.find(templateName);
    // A stored null counts as a hit: after a failed load the file is not tried again until the
    // entry is replaced or the cache is emptied.
    if (it != cache_.end()) return it->second;
    std::shared_ptr<const TemplateAnimData> data;
    std::filesystem::path p = std::filesystem::path(dir_) / (templateName + ".json");
    std::ifstream in(p);
    if (!in) {
        log::Error("anim: no data file for template '" + templateName + "' (" + p.string() + ")");
    } else {
        std::stringstream ss;
        ss << in.rdbuf();
        data = ParseTemplateAnimData(templateName, ss.str());
    }
    cache_[templateName] = data;  // also remembers a miss, so it is logged once
    return data;
}

std::shared_ptr<const AnimatorController> AnimLibrary::Controller(const std::string& templateName,
                                                                  const std::string& objectPath) {
    auto t = Template(templateName);
    // Template reports a failed load itself, so a null ends here quietly. An unknown object path,
    // by contrast, is logged on each call.
    if (!t) return nullptr;
    auto it = t->animators.find(objectPath);
    if (it == t->animators.end()) {
        log::Error("anim: template '" + templateName + "' has no animator for '" + objectPath + "'");
        return nullptr;
    }
    return it->second;
}

std::optional<ParticleData> AnimLibrary::Particles(const std::string& templateName, const std::string& objectPath) {
    auto t = Template(templateName);
    if (!t) return std::nullopt;
    auto it = t->particles.find(objectPath);
    if (it == t->particles.end()) {
        log::Error("anim: template '" + templateName + "' has no particle data for '" + objectPath + "'");
        return std::nullopt;
    }
    // The caller gets a copy and may alter it without touching the cached data.
    return it->second;
}

}  // namespace mw::anim
