/*
 * Ties a particle playback to a scene object and draws its particles. While enabled, the component
 * is listed both for All and as a world item for drawing. Play, Stop and Clear go through ForTree,
 * which applies them to this system alone or to the systems of its whole subtree. DrawItem reads
 * the particles that Tick has advanced and changes nothing in the playback.
 */
#include "platform/anim/ParticleSystem.h"

#include <algorithm>

#include "platform/core/InstanceList.h"
#include "platform/engine/GameObject.h"
#include "platform/render/DrawContext.h"
#include "platform/render/Layers.h"
#include "platform/render/Sprite.h"

namespace mw::anim {

namespace {
InstanceList<ParticleSystem>& Registry() {
    static InstanceList<ParticleSystem> list;
    return list;
}
}  // namespace

const std::vector<ParticleSystem*>& ParticleSystem::All() { return Registry().All(); }

void ParticleSystem::OnEnable() {
    Registry().Add(this);
    render::WorldItem::Register(this);
    // Data has to be set before the component is enabled for this to apply, as Load and SetData do
    // not start the playback. Each later enabling starts it again from time 0.
    if (playback_.Data().playOnAwake) playback_.Play();
}

void ParticleSystem::OnDisable() {
    Registry().Remove(this);
    render::WorldItem::Unregister(this);
    playback_.Stop(true);  // a hidden effect does not linger when shown again
}

// When the library has no entry for the object, the current data stay in place.
void ParticleSystem::Load(const std::string& templateName, const std::string& objectPath) {
    if (auto d = AnimLibrary::Instance().Particles(templateName, objectPath)) playback_.SetData(*d);
}

template <class F>
void ParticleSystem::ForTree(bool withChildren, F&& f) {
    if (!withChildren) {
        f(*this);
        return;
    }
    // Inactive objects below are included, as a system plays its whole subtree.
    for (ParticleSystem* ps : gameObject()->GetComponentsInChildren<ParticleSystem>(true)) f(*ps);
}

// Systems on inactive objects are passed over, so a hidden one is not left marked as playing. Stop
// has no such check and reaches them too.
void ParticleSystem::Play(bool withChildren) {
    ForTree(withChildren, [](ParticleSystem& p) {
        if (p.gameObject()->activeInHierarchy()) p.playback_.Play();
    });
}

void ParticleSystem::Stop(bool withChildren, bool clear) {
    ForTree(withChildren, [clear](ParticleSystem& p) { p.playback_.Stop(clear); });
}

// Stop with clear also ends playing, so a system that was playing is started again, from time 0
// and with its start delay.
void ParticleSystem::Clear(bool withChildren) {
    ForTree(withChildren, [](ParticleSystem& p) {
        bool playing = p.playback_.IsPlaying();
        p.playback_.Stop(true);
        if (playing) p.playback_.Play();
    });
}

bool ParticleSystem::IsAlive(bool withChildren) const {
    if (playback_.IsAlive()) return true;
    if (!withChildren) return false;
    for (ParticleSystem* ps : gameObject()->GetComponentsInChildren<ParticleSystem>(true))
        if (ps->playback_.IsAlive()) return true;
    return false;
}

int ParticleSystem::itemSortingLayer() const { return render::SortingLayers::IndexOf(sortingLayer_); }

void ParticleSystem::DrawItem(render::DrawContext& ctx) {
    const auto& ps = playback_.Particles();
    if (ps.empty()) return;
    render::Affine m = render::LocalToFrame(ctx, transform());
    // The floor on the lifetime keeps the divisions below from dividing by zero.
    const float size = playback_.Data().size, life = std::max(0.001f, playback_.Data().lifetime);
    const render::SpriteRef sprite = render::SpriteLibrary::Instance().Get(playback_.Data().sprite);
    const bool picture = sprite && sprite->picture;
    for (const Particle& p : ps) {
        render::Color c = startColor_;
        // A particle fades to nothing while shrinking to half its size: at half its life it has
        // half the alpha and 0.75 of the size.
        c.a *= ctx.alpha * (1 - p.age / life);
        float s = size * (1 - 0.5f * p.age / life);
        // The square is centred on the particle in the object's local space; the matrix then
        // places it, so particles already out follow the object when it moves.
        const render::Rect r{p.x - s * 0.5f, p.y - s * 0.5f, s, s};
        if (picture)
            render::DrawSpriteQuad(*ctx.renderer, m, r, sprite.get(), c);
        else
            ctx.renderer->FillQuad(m, r, c);
    }
}

}  // namespace mw::anim
