/*
 * Builds in code the object trees that pooled effects are copied from. Each builder makes an
 * inactive root, adds the effect component, hangs sprites, animators or particles under it and
 * hands the component the pointers it works with. Animator and particle timings come from one
 * embedded JSON text, looked up by keys that mostly repeat the template name.
 * RegisterGameEffectTemplates ties the builders to their ids, and this has to happen before the
 * manager wakes, because the manager fills its pools from them.
 */
#include "level/effect/EffectTemplates.h"

#include <memory>
#include <string>

#include "data/GameConfig.h"
#include "level/effect/GameEffectManager.h"
#include "level/effect/GameEffects.h"
#include "platform/anim/AnimData.h"
#include "platform/core/Log.h"
#include "platform/engine/Templates.h"
#include "platform/render/Layers.h"
#include "platform/render/SpriteRenderer.h"
#include "shell/sound/SoundManager.h"
#include "shell/util/Utility.h"

namespace mw {

namespace {

// State lengths: the board waits 1 s for the shuffle, 1.16 s for a range and line, 1.8 s for two
// colours; the knife runs past the fade of its last line (0.35 + 0.07 x 8 s).
constexpr const char* kEffectData = R"({
  "animators": {
    "GameEffectSpecialLine": {"layers": [
      {"name": "Base Layer", "default": "idle", "states": [
        {"name": "idle", "length": 1.0, "loop": true},
        {"name": "gameEffectSpecialLineHorizontal", "length": 1.0},
        {"name": "gameEffectSpecialLinevertical", "length": 1.0}]},
      {"name": "alpha", "default": "none", "states": [
        {"name": "none", "length": 1.0, "loop": true},
        {"name": "gameEffectSpecialLineAlpha", "length": 0.2}]}]},
    "GameEffectSpecialRange": {"layers": [{"name": "Base Layer", "default": "idle", "states": [
      {"name": "idle", "length": 1.0, "loop": true},
      {"name": "range_bomb", "length": 0.6}]}]},
    "GameEffectSpecialRangexLine": {"layers": [{"name": "Base Layer", "default": "idle", "states": [
      {"name": "idle", "length": 1.0, "loop": true},
      {"name": "line_range comline_horizontal", "length": 1.16},
      {"name": "line_range comline_vertical", "length": 1.16}]}]},
    "GameEffectSpecialRangexRange": {"layers": [{"name": "Base Layer", "default": "idle", "states": [
      {"name": "idle", "length": 1.0, "loop": true},
      {"name": "range_range combine", "length": 1.0}]}]},
    "GameEffectSpecialColor": {"layers": [{"name": "Base Layer", "default": "idle", "states": [
      {"name": "idle", "length": 1.0, "loop": true},
      {"name": "mixer_start", "length": 0.5},
      {"name": "mixer_turn", "length": 0.5, "loop": true},
      {"name": "mixer_end", "length": 0.4},
      {"name": "mixer_mixer combining", "length": 1.8}],
      "transitions": [{"from": "mixer_start", "to": "mixer_turn", "exitTime": 1.0}]}]},
    "GameEffectShuffle": {"layers": [{"name": "Base Layer", "default": "idle", "states": [
      {"name": "idle", "length": 1.0, "loop": true},
      {"name": "shuffle_ani", "length": 1.0}]}]},
    "GameEffectWarning": {"layers": [{"name": "Base Layer", "default": "idle", "states": [
      {"name": "idle", "length": 1.0, "loop": true},
      {"name": "cartoonline_ani", "length": 1.0, "loop": true}]}]},
    "GameEffectWarning/Move": {"layers": [{"name": "Base Layer", "default": "idle", "states": [
      {"name": "idle", "length": 1.0, "loop": true},
      {"name": "5move", "length": 1.5, "loop": true}]}]},
    "GameEffectWarning/Time": {"layers": [{"name": "Base Layer", "default": "idle", "states": [
      {"name": "idle", "length": 1.0, "loop": true},
      {"name": "TimerHurryUp", "length": 1.5}]}]}
  },
  "particles": {
    "GameEffectCreateSpecial/Particle": {"duration": 0.25, "lifetime": 0.35, "rate": 60, "speed": 160, "size": 12},
    "GameEffectMatchingBomb/Particle": {"duration": 0.2, "lifetime": 0.3, "rate": 60, "speed": 200, "size": 12},
    "GameEffectCollect/Collect": {"duration": 0.15, "lifetime": 0.3, "rate": 80, "speed": 140, "size": 10},
    "GameEffectGoods/Arrive": {"duration": 0.15, "lifetime": 0.3, "rate": 80, "speed": 140, "size": 10}
  }
})";

// Parsed on the first call and shared from then on, so building many copies costs a map lookup and
// no further parsing. Callers test the pointer, so a null result leaves effects without timing
// data but still built.
const std::shared_ptr<const anim::TemplateAnimData>& Data() {
    static const std::shared_ptr<const anim::TemplateAnimData> data = anim::ParseTemplateAnimData("GameEffect", kEffectData);
    return data;
}

// Effects draw over the board's blocks and pieces.
constexpr int kSortingOrder = 50;

// Every builder starts here. The root is switched off before any component or part is added, so a
// half-built effect does not appear; it stays off until the effect's own Show.
GameObject* Root(GameObject* parent, const char* name) {
    GameObject* go = GameObject::Create(name, parent);
    go->SetActive(false);
    return go;
}

GameObject* Child(GameObject* parent, const char* name) { return GameObject::Create(name, parent); }

// Returns the renderer and not the object: callers that only switch a part on and off take its
// gameObject(), while those that need the picture itself keep the renderer. Without an order
// given, the part draws at 50.
render::SpriteRenderer* SpritePart(GameObject* parent, const char* name, const char* sprite, float sx, float sy,
                                   render::Color tint = render::Color::White(), int order = kSortingOrder) {
    GameObject* go = Child(parent, name);
    go->transform()->SetLocalScale(sx, sy, 1);
    auto* sr = go->AddComponent<render::SpriteRenderer>();
    sr->SetSprite(sprite);
    sr->SetColor(tint);
    sr->SetSortingOrder(order);
    return sr;
}

// The key must match an entry under "animators" in kEffectData. An unknown key is logged and the
// animator comes back without a controller, so callers get a usable pointer either way and need no
// null check.
anim::Animator* AddAnimator(GameObject* go, const std::string& key) {
    auto* a = go->AddComponent<anim::Animator>();
    if (const auto& d = Data()) {
        if (auto it = d->animators.find(key); it != d->animators.end()) a->SetController(it->second);
        else log::Error("GameEffect templates: no animation data for " + key);
    }
    // Off until it plays, so that resting effects cost the animation phase nothing.
    a->SetEnabled(false);
    return a;
}

// Works like AddAnimator for the "particles" entries, except that an unknown key is not logged:
// the system then simply keeps its default data. Particles draw at 51 by default, one above the
// sprites of the same effect.
anim::ParticleSystem* AddParticles(GameObject* parent, const char* name, const std::string& key, render::Color color,
                                   int order = kSortingOrder + 1) {
    GameObject* go = Child(parent, name);
    auto* ps = go->AddComponent<anim::ParticleSystem>();
    if (const auto& d = Data()) {
        if (auto it = d->particles.find(key); it != d->particles.end()) ps->SetData(it->second);
    }
    ps->SetStartColor(color);
    ps->SetSortingOrder(order);
    return ps;
}

// Call it after all parts are attached: it sets the layer on the root and on the children it has
// by then, and the layer decides which camera draws them.
void OnEffectLayer(GameObject* root) { Utility::SetLayerObjAndChild(root, GameConfig::CAMERA_GAME_EFFECT_LAYER); }

// A bare root: no sprite, animator or particles are wired here, so the look of a flying copy is
// entirely up to the component.
GameObject* BuildBlock(GameObject* parent) {
    GameObject* root = Root(parent, "GameEffectBlock");
    root->AddComponent<GameEffectBlock>();
    OnEffectLayer(root);
    return root;
}

// Both bars are built into each copy, so one pooled effect can serve a row or a column. The scales
// here are only a start, since the manager calls FitToLine with the board's real extent after
// showing it. The animator has two layers, which lets the 0.2 s alpha state run beside the 1 s
// sweep.
GameObject* BuildSpecialLine(GameObject* parent) {
    GameObject* root = Root(parent, "GameEffectSpecialLine");
    auto* e = root->AddComponent<GameEffectSpecialLine>();
    e->goHorizontal = SpritePart(root, "Horizontal", "effect_special_line_horizontal", 9.0f, 0.35f)->gameObject();
    e->goVertical = SpritePart(root, "Vertical", "effect_special_line_vertical", 0.35f, 9.0f)->gameObject();
    e->animator = AddAnimator(root, "GameEffectSpecialLine");
    OnEffectLayer(root);
    return root;
}

// For effects of one picture and one animator. The name is used both for the root and as the
// animator key, so renaming a template here also means renaming its entry in kEffectData. T must
// have an animator member, which GameEffectBase supplies.
template <class T>
GameObject* BuildOneSprite(GameObject* parent, const char* name, const char* sprite, float scale, render::Color tint) {
    GameObject* root = Root(parent, name);
    auto* e = root->AddComponent<T>();
    SpritePart(root, "Image", sprite, scale, scale, tint);
    e->animator = AddAnimator(root, name);
    OnEffectLayer(root);
    return root;
}

GameObject* BuildRangexLine(GameObject* parent) {
    GameObject* root = Root(parent, "GameEffectSpecialRangexLine");
    auto* e = root->AddComponent<GameEffectSpecialRangexLine>();
    e->goHorizontal = SpritePart(root, "Horizontal", "effect_special_rangex_line_horizontal", 9.0f, 3.0f, {1, 1, 1, 0.85f})->gameObject();
    e->goVertical = SpritePart(root, "Vertical", "effect_special_rangex_line_vertical", 3.0f, 9.0f, {1, 1, 1, 0.85f})->gameObject();
    e->animator = AddAnimator(root, "GameEffectSpecialRangexLine");
    OnEffectLayer(root);
    return root;
}

// The turning part draws at 51, over the mixer at 50. In the timing data mixer_start passes into
// mixer_turn by itself at its end, after 0.5 s, but mixer_turn loops and has no transition out, so
// the effect keeps turning until it is told to play something else.
GameObject* BuildSpecialColor(GameObject* parent) {
    GameObject* root = Root(parent, "GameEffectSpecialColor");
    auto* e = root->AddComponent<GameEffectSpecialColor>();
    SpritePart(root, "Mixer", "effect_special_color", 1.3f, 1.3f);
    e->srPartTurn = SpritePart(root, "PartTurn", "effect_special_color_part_turn", 0.7f, 0.7f, render::Color::White(), kSortingOrder + 1);
    e->animator = AddAnimator(root, "GameEffectSpecialColor");
    OnEffectLayer(root);
    return root;
}

// For effects that are particles only. The particle key is built from the name, for example
// "GameEffectCreateSpecial/Particle". The member pointer lets one builder serve kinds whose
// particle fields are named differently: `particle` in one, `psEffect` in the other. The animator
// stays null.
template <class T>
GameObject* BuildBurst(GameObject* parent, const char* name, render::Color color, anim::ParticleSystem* T::*field) {
    GameObject* root = Root(parent, name);
    auto* e = root->AddComponent<T>();
    e->*field = AddParticles(root, "Particle", std::string(name) + "/Particle", color);
    OnEffectLayer(root);
    return root;
}

// Drawn from back to front as tail (50), particles (51) and goal picture (52), so the picture
// stays readable while it flies.
GameObject* BuildCollect(GameObject* parent) {
    GameObject* root = Root(parent, "GameEffectCollect");
    auto* e = root->AddComponent<GameEffectCollect>();
    e->goCollectTail = SpritePart(root, "Tail", "effect_collect_tail", 0.35f, 0.35f, {1, 0.95f, 0.6f, 0.8f})->gameObject();
    e->srCollectImage = SpritePart(root, "Image", "goal_icon", 0.6f, 0.6f, render::Color::White(), kSortingOrder + 2);
    e->psCollect = AddParticles(root, "Collect", "GameEffectCollect/Collect", {1, 0.9f, 0.4f, 1});
    // Same object as psCollect's, so this line has to follow the one that makes the particles.
    e->goCollect = e->psCollect->gameObject();
    OnEffectLayer(root);
    return root;
}

GameObject* BuildGoods(GameObject* parent) {
    GameObject* root = Root(parent, "GameEffectGoods");
    auto* e = root->AddComponent<GameEffectGoods>();
    // Drawn by the interface camera over the top goods bar.
    constexpr int kOverBar = 200;
    // The three pictures share this parent, so moving it moves whichever of them is shown. The
    // arrival burst hangs on the root instead and is not carried along by Fly's transform.
    e->goGoodsFly = Child(root, "Fly");
    e->goCoin = SpritePart(e->goGoodsFly, "Coin", "icon_coin", 0.6f, 0.6f, render::Color::White(), kOverBar)->gameObject();
    e->goCreditCard = SpritePart(e->goGoodsFly, "CreditCard", "icon_credit", 0.6f, 0.6f, render::Color::White(), kOverBar)->gameObject();
    e->goHeart = SpritePart(e->goGoodsFly, "Heart", "icon_heart", 0.6f, 0.6f, render::Color::White(), kOverBar)->gameObject();
    e->psGoodsArrive = AddParticles(root, "Arrive", "GameEffectGoods/Arrive", {1, 0.85f, 0.3f, 1}, kOverBar + 1);
    // The one builder that puts its parts on the interface layer; on the effect layer the
    // interface camera would not draw them over the bar.
    Utility::SetLayerObjAndChild(root, render::LayerMask::kUI);
    return root;
}

// Has no animator or particles to time it, so the hint is taken down by the manager's HideHint.
GameObject* BuildHint(GameObject* parent) {
    GameObject* root = Root(parent, "GameEffectHint");
    root->AddComponent<GameEffectHint>();
    SpritePart(root, "Image", "effect_hint", 0.95f, 0.95f, {1, 1, 0.7f, 0.45f});
    OnEffectLayer(root);
    return root;
}

// Only the component on an empty root, as with the flying block copy.
GameObject* BuildDetergentContainer(GameObject* parent) {
    GameObject* root = Root(parent, "GameEffectDetergentContainer");
    root->AddComponent<GameEffectDetergentContainer>();
    OnEffectLayer(root);
    return root;
}

// Holds three animators: the root's runs the cartoon lines, and Move and Time each have their own,
// so either banner can play alone over the same lines. The lines draw at 49, below other effects,
// and the banners at 55, above them.
GameObject* BuildWarning(GameObject* parent) {
    GameObject* root = Root(parent, "GameEffectWarning");
    auto* e = root->AddComponent<GameEffectWarning>();
    // Over the middle of the board.
    root->transform()->SetLocalPosition(0, 0, 0);
    SpritePart(root, "Lines", "effect_warning_cartoonline", 7.2f, 12.8f, {1, 0.3f, 0.2f, 0.18f}, kSortingOrder - 1);
    GameObject* move = Child(root, "Move");
    SpritePart(move, "Image", "effect_warning_5move", 4.0f, 1.2f, render::Color::White(), kSortingOrder + 5);
    e->move = AddAnimator(move, "GameEffectWarning/Move");
    GameObject* time = Child(root, "Time");
    SpritePart(time, "Image", "effect_warning_time", 4.0f, 1.2f, render::Color::White(), kSortingOrder + 5);
    e->time = AddAnimator(time, "GameEffectWarning/Time");
    e->animator = AddAnimator(root, "GameEffectWarning");
    OnEffectLayer(root);
    return root;
}

// No layer is set here, because the manager moves its single copy to the "Highlight" layer right
// after making it.
GameObject* BuildChangePlace(GameObject* parent) {
    GameObject* root = Root(parent, "GameEffectChangePlace");
    root->AddComponent<GameEffectChangePlace>();
    SpritePart(root, "Image", "effect_change_place", 1.1f, 1.1f, {0.4f, 0.9f, 1, 0.6f}, kSortingOrder + 3);
    return root;
}

}  // namespace

// The ids must equal the manager's template names, or its lookups fail and those effects are
// skipped. Kinds built by a function template go through a lambda, which fixes the extra arguments
// and leaves the parent as the only parameter.
void RegisterGameEffectTemplates() {
    Templates::Register("GameEffectBlock", BuildBlock);
    Templates::Register("GameEffectSpecialLine", BuildSpecialLine);
    Templates::Register("GameEffectSpecialRange", [](GameObject* p) {
        return BuildOneSprite<GameEffectSpecialRange>(p, "GameEffectSpecialRange", "effect_special_range", 3.0f, {1, 1, 1, 0.85f});
    });
    Templates::Register("GameEffectSpecialColor", BuildSpecialColor);
    Templates::Register("GameEffectSpecialRangexLine", BuildRangexLine);
    Templates::Register("GameEffectSpecialRangexRange", [](GameObject* p) {
        return BuildOneSprite<GameEffectSpecialRangexRange>(p, "GameEffectSpecialRangexRange", "effect_special_rangex_range", 5.0f,
                                                            {1, 1, 1, 0.85f});
    });
    Templates::Register("GameEffectShuffle", [](GameObject* p) {
        GameObject* root = Root(p, "GameEffectShuffle");
        auto* e = root->AddComponent<GameEffectShuffle>();
        SpritePart(root, "Banner", "effect_shuffle_banner", 6.0f, 1.6f, render::Color::White(), kSortingOrder + 5);
        e->animator = AddAnimator(root, "GameEffectShuffle");
        OnEffectLayer(root);
        return root;
    });
    Templates::Register("GameEffectCreateSpecial", [](GameObject* p) {
        return BuildBurst<GameEffectCreateSpecial>(p, "GameEffectCreateSpecial", {1, 1, 0.6f, 1}, &GameEffectCreateSpecial::particle);
    });
    Templates::Register("GameEffectCollect", BuildCollect);
    Templates::Register("GameEffectDetergentContainer", BuildDetergentContainer);
    Templates::Register("GameEffectWarning", BuildWarning);
    Templates::Register("GameEffectHint", BuildHint);
    Templates::Register("GameEffectGoods", BuildGoods);
    Templates::Register("GameEffectMatchingBomb", [](GameObject* p) {
        return BuildBurst<GameEffectMatchingBomb>(p, "GameEffectMatchingBomb", {1, 0.5f, 0.3f, 1}, &GameEffectMatchingBomb::psEffect);
    });
    Templates::Register("GameEffectChangePlace", BuildChangePlace);
}

// The order matters: adding the component wakes the manager, which instantiates templates at once.
// Registered any later, the ids would be unknown to it and the pools would start out empty.
GameEffectManager* BuildGameEffectManager(GameObject* parent) {
    RegisterGameEffectTemplates();
    GameObject* go = GameObject::Create("GameEffectManager", parent);
    go->transform()->SetLocalPosition(0, 0, 0);
    return go->AddComponent<GameEffectManager>();
}

}  // namespace mw
