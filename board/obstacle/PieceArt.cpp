/*
 * Supplies the art and sound that the piece kinds share. One animator controller is written as
 * JSON text, parsed once and handed to every piece, and small helpers attach the sprite, animator
 * and burst parts. The state tables feed both that controller and StateLength, so the two agree on
 * which states exist and how long they last. Picture names are plain strings until PictureOr looks
 * them up in the sprite library and falls back to a flat sprite. Piece sounds pass through
 * PieceSFX, which plays them and then tells the listener.
 */
#include "board/obstacle/PieceArt.h"

#include <algorithm>
#include <memory>

#include "platform/anim/AnimData.h"
#include "platform/anim/Animator.h"
#include "platform/anim/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "shell/sound/SoundManager.h"

namespace mw {
namespace pieceart {
namespace {

// Idle poses loop; every state that ends a piece or plays once lasts as long as its art.
constexpr const char* kIdle[] = {
    "idle", "Obj_box01_idle", "Obj_box02_idle", "Obj_box03_idle", "Obj_Chocoball01", "Obj_Chocoball02_idle",
    "Obj_Chocoball03_idle", "Obj_popsicle01_idle", "Obj_popsicle02_idle", "Obj_popsicle03_idle", "Roulette01_idle",
    "Roulette02_idle", "Roulette03_idle", "idle_left", "idle_right", "idle_up", "idle_down", "OBJ_ice_close",
    "OBJ_ice_open", "obj_pot01_idle", "obj_pot02_idle", "obj_cleaner_idle", "obj_noodle_line_h_idle",
    "obj_noodle_line_v_idle", "obj_noodle_body_h_idle", "obj_noodle_body_v_idle", "gujeolpan_idle01",
    "obj_orange_idle", "obj_candy_idle", "obj_hiddentile01_idle", "obj_hiddentile02_idle"};
// A state name belongs in just one of the three tables. In two of them it would be declared twice
// in the controller, and StateLength would answer from the table it searches first, which is this
// one.
constexpr const char* kOnce[] = {
    "OBJ_trash_pop", "OBJ_bubble_match", "Obj_box01_match", "Obj_box02_match", "Obj_box03_match",
    "Obj_Chocoball01_match", "Obj_Chocoball02_match", "Obj_Chocoball03_match", "Obj_popsicle01_match",
    "Obj_popsicle02_match", "Obj_popsicle03_match", "Roulette01_match", "Roulette02_match", "Roulette03_match",
    "OBJ_ice_match", "obj_pot01_match", "obj_pot02_match", "obj_pot02_return", "obj_magicbottle_match",
    "obj_cleaner_drop", "obj_cleaner_match", "obj_noodle_line_match", "obj_noodle_body_h_match",
    "obj_noodle_body_v_match", "gujeolpan_match01", "gujeolpan_match02", "gujeolpan_match03", "gujeolpan_match04",
    "gujeolpan_match05", "gujeolpan_match06", "obj_orange_match", "obj_candy_match", "obj_hiddentile01_match",
    "obj_hiddentile02_match", "obj_hidden_1x1_clear", "obj_hidden_1x2_h_clear", "obj_hidden_1x2_v_clear"};
constexpr const char* kRoll[] = {"moving_left", "moving_right", "moving_up", "moving_down"};
constexpr float kOnceLength = 0.3f;
constexpr float kRollLength = 0.6f;

// Names go into the JSON unescaped, so a state name must hold no quote or backslash. The
// controller's default state is "idle", which therefore has to stay in kIdle.
std::string ControllerJson() {
    std::string states;
    auto add = [&states](const char* name, float length, bool loop) {
        if (!states.empty()) states += ",";
        states += "{\"name\": \"" + std::string(name) + "\", \"length\": " + std::to_string(length) +
                  (loop ? ", \"loop\": true}" : "}");
    };
    for (const char* s : kIdle) add(s, 1.0f, true);
    for (const char* s : kOnce) add(s, kOnceLength, false);
    for (const char* s : kRoll) add(s, kRollLength, false);
    return R"({"animators": {"Piece": {"layers": [{"name": "Base Layer", "default": "idle", "states": [)" + states +
           R"(]}]}}, "particles": {"Piece/Burst": {"duration": 0.1, "lifetime": 0.35, "rate": 60, "speed": 180, "size": 10}}})";
}

// The static is set on the first call and kept for the whole run, so a board full of pieces costs
// one parse.
const std::shared_ptr<const anim::TemplateAnimData>& Data() {
    static const std::shared_ptr<const anim::TemplateAnimData> data = anim::ParseTemplateAnimData("Piece", ControllerJson());
    return data;
}

}  // namespace

// The part is a child object of its own, so it can be moved or hidden without touching the piece;
// the partition's walls rely on this.
render::SpriteRenderer* AddSprite(GameObject* parent, const std::string& name, const std::string& sprite) {
    auto* sr = GameObject::Create(name, parent)->AddComponent<render::SpriteRenderer>();
    sr->SetSprite(sprite);
    return sr;
}

anim::Animator* AddAnimator(GameObject* go) {
    auto* animator = go->AddComponent<anim::Animator>();
    // Without parsed data or a matching entry the animator is still returned, just without a
    // controller, so callers need no null check for that case.
    if (const auto& data = Data()) {
        if (auto it = data->animators.find("Piece"); it != data->animators.end()) animator->SetController(it->second);
    }
    // Switched on only while a state plays, so a board full of pieces at rest costs the frame nothing.
    animator->SetEnabled(false);
    return animator;
}

anim::ParticleSystem* AddBurst(GameObject* parent) {
    auto* particles = GameObject::Create("Burst", parent)->AddComponent<anim::ParticleSystem>();
    if (const auto& data = Data()) {
        if (auto it = data->particles.find("Piece/Burst"); it != data->particles.end()) particles->SetData(it->second);
    }
    particles->SetEnabled(false);
    return particles;
}

std::string PictureOf(int32_t code, int32_t row, int32_t column) {
    auto in = [code](int32_t lo, int32_t hi) { return code >= lo && code <= hi; };
    // The checker follows the parity of the cell: (0, 0) gives tile_1001 and (0, 1) gives
    // tile_1001_alt.
    if (code == 1001 || in(1031, 1032))  // a partition wall stands on a plain floor
        return (row + column) % 2 == 0 ? "tile_1001" : "tile_1001_alt";
    if (code == 1002) return "tile_1002";
    if (in(1011, 1020)) return "tile_portal_in";
    if (in(1021, 1030)) return "tile_portal_out";
    // Kinds whose later codes are the same piece in another start (a bottle's first colour, a platter or a
    // box of its own) share the first code's picture; every other code is a look of its own.
    for (int32_t first : {5021, 5031, 5081, 5111, 5131})
        if (in(first, first + 9)) return "piece_" + std::to_string(first);
    // This must come after the shared families: 5034 has already returned piece_5031 above, while
    // 5002 gets its own piece_5002 here. Codes outside these ranges, such as deco or trays, end
    // with an empty name.
    if (in(3001, 3010) || in(5001, 5140) || in(6001, 6999) || in(8001, 8020)) return "piece_" + std::to_string(code);
    return {};
}

std::string PlatterStepPicture(int32_t step) {
    if (step <= 0) return "piece_5111";
    // Steps beyond the sixth keep the last picture, so step 7 still gives gujeolpan_6.
    return "gujeolpan_" + std::to_string(std::min(step, 6));
}

// The index counts from 0 in the order of kPictureSizes, so index 4, the 2 x 1 size, gives
// tray_2005.
std::string TrayPicture(size_t sizeIndex) { return "tray_" + std::to_string(2001 + sizeIndex); }

render::SpriteRef PictureOr(const std::string& picture, const std::string& flat) {
    render::SpriteLibrary& lib = render::SpriteLibrary::Instance();
    if (!picture.empty()) {
        // A sprite entry that carries no picture counts as absent too, so both are tested before
        // the flat sprite is chosen.
        if (render::SpriteRef s = lib.Get(picture); s && s->picture) return s;
    }
    return lib.Get(flat);
}

float StateLength(const std::string& state) {
    for (const char* s : kOnce)
        if (state == s) return kOnceLength;
    for (const char* s : kRoll)
        if (state == s) return kRollLength;
    // The 1.0 repeats the length ControllerJson gives the looping poses; change both together.
    for (const char* s : kIdle)
        if (state == s) return 1.0f;
    return 0.0f;
}

}  // namespace pieceart

namespace {
// Held inside a function so that it is constructed on first use, whatever order the program's
// other statics start in.
std::function<void(E_SFX)>& Listener() {
    static std::function<void(E_SFX)> listener;
    return listener;
}
}  // namespace

void PieceSFX(E_SFX id) {
    PlaySFX(id);
    // Calling an empty std::function throws, hence the test first.
    if (Listener()) Listener()(id);
}

// There is one slot, so a new listener replaces the old one. Whatever it captures must outlive its
// time in the slot.
void SetPieceSoundListener(std::function<void(E_SFX)> listener) { Listener() = std::move(listener); }

}  // namespace mw
