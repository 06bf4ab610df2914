#pragma once
// A particle system: timing from data (duration, lifetime, loop, start delay), played and stopped together
// with the systems below it; alive while it or any system below it still emits or has particles. Drawn as
// small squares of its start colour, so effects show without art.
#include <string>
#include <vector>

#include "platform/anim/ParticlePlayback.h"
#include "platform/engine/Component.h"
#include "platform/render/Color.h"
#include "platform/render/WorldItem.h"

namespace mw::anim {

class ParticleSystem : public Component, public render::WorldItem {
public:
    void Load(const std::string& templateName, const std::string& objectPath);
    void SetData(const ParticleData& d) { playback_.SetData(d); }
    const ParticleData& data() const { return playback_.Data(); }

    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, bool clear = false);
    void Clear(bool withChildren = true);
    bool IsAlive(bool withChildren = true) const;
    bool isPlaying() const { return playback_.IsPlaying(); }
    bool isEmitting() const { return playback_.IsEmitting(); }

    const render::Color& startColor() const { return startColor_; }
    void SetStartColor(const render::Color& c) { startColor_ = c; }
    void SetSortingLayerName(std::string n) { sortingLayer_ = std::move(n); }
    void SetSortingOrder(int o) { sortingOrder_ = o; }

    void Tick(float dt) { playback_.Update(dt); }
    static const std::vector<ParticleSystem*>& All();

    GameObject* itemObject() const override { return gameObject(); }
    int itemSortingLayer() const override;
    int itemSortingOrder() const override { return sortingOrder_; }
    void DrawItem(render::DrawContext& ctx) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    template <class F>
    void ForTree(bool withChildren, F&& f);

    ParticlePlayback playback_;
    render::Color startColor_ = render::Color::White();
    std::string sortingLayer_ = "Default";
    int sortingOrder_ = 0;
};

}  // namespace mw::anim
