#pragma once
// Animation and particle data. There is no art, so what the game's timing depends on (state lengths, loop
// flags, layers, parameters, transitions, events, particle durations and lifetimes) comes from one JSON file
// per template under content/anim/<template>.json, keyed by the object's path inside the template ("" is
// the template's root). The format is described in platform/PRESENTATION.md.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace mw::anim {

struct AnimEvent {
    float time = 0;            // seconds from the state's start
    std::string function;      // the receiver's operation, e.g. "Play"
    std::string stringParameter;
    float floatParameter = 0;
    int intParameter = 0;
};

struct AnimState {
    std::string name;
    float length = 0;  // seconds of one pass
    bool loop = false;
    float speed = 1;
    std::vector<AnimEvent> events;  // sorted by time
};

enum class ParamType { Bool, Float, Int, Trigger };

struct AnimParameter {
    std::string name;
    ParamType type = ParamType::Bool;
    float defaultValue = 0;
};

struct AnimCondition {
    enum class Op { If, IfNot, Greater, Less, Equals, NotEquals };
    std::string parameter;
    Op op = Op::If;
    float threshold = 0;
};

struct AnimTransition {
    std::string from;                // "" = from any state of the layer
    std::string to;
    std::optional<float> exitTime;   // normalised time of `from` at which it may fire
    std::vector<AnimCondition> conditions;
};

struct AnimLayer {
    std::string name;
    std::string defaultState;  // empty: the first state
    std::vector<AnimState> states;
    std::vector<AnimTransition> transitions;

    const AnimState* Find(const std::string& state) const;
};

struct AnimatorController {
    std::string name;  // "<template>/<object path>", for logs
    std::vector<AnimParameter> parameters;
    std::vector<AnimLayer> layers;

    // First layer holding the state, or -1.
    int LayerOf(const std::string& state) const;
    int LayerIndex(const std::string& layerName) const;
    // Every state of every layer in stored order (the controller's clip list).
    std::vector<const AnimState*> Clips() const;
};

struct ParticleData {
    float duration = 1;     // seconds of emission per cycle
    float lifetime = 1;     // seconds a particle lives
    float startDelay = 0;
    bool loop = false;
    bool playOnAwake = false;
    float rate = 10;        // particles per second, for drawing
    float speed = 120;      // design pixels per second
    float size = 14;        // design pixels
    std::string sprite = "particle_spark";  // drawn tinted when it has a picture, else a flat square
};

// The data of one template file.
struct TemplateAnimData {
    std::map<std::string, std::shared_ptr<const AnimatorController>> animators;
    std::map<std::string, ParticleData> particles;
};

// Parses a template file's text. Gives nothing, and logs why, when the text is not a valid file;
// single bad entries are skipped with a warning.
std::shared_ptr<const TemplateAnimData> ParseTemplateAnimData(const std::string& templateName, const std::string& json);

class AnimLibrary {
public:
    static AnimLibrary& Instance();

    void SetFolder(const std::string& dir);
    const std::string& Folder() const { return dir_; }
    // Uses the given data for a template instead of its file (tests, generated content).
    void Put(const std::string& templateName, std::shared_ptr<const TemplateAnimData> data);

    // Loaded once per template; a missing or bad file logs once and gives nothing.
    std::shared_ptr<const TemplateAnimData> Template(const std::string& templateName);
    std::shared_ptr<const AnimatorController> Controller(const std::string& templateName, const std::string& objectPath);
    std::optional<ParticleData> Particles(const std::string& templateName, const std::string& objectPath);
    void Clear();

private:
    std::string dir_;
    std::unordered_map<std::string, std::shared_ptr<const TemplateAnimData>> cache_;
};

}  // namespace mw::anim
