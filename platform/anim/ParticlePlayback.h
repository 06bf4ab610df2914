#pragma once
// One particle system's timing, without a scene object. Alive while it emits (or waits its start delay) or
// while particles from its emission may still live; the particles drawn are a light stand-in for art.
#include <cstdint>
#include <vector>

#include "platform/anim/AnimData.h"

namespace mw::anim {

struct Particle {
    float age = 0, x = 0, y = 0, vx = 0, vy = 0;
};

class ParticlePlayback {
public:
    void SetData(const ParticleData& data) { data_ = data; }
    const ParticleData& Data() const { return data_; }

    void Play();
    // Stops emitting; particles already out live their lifetime unless cleared.
    void Stop(bool clear = false);
    void Update(float dt);

    bool IsPlaying() const { return playing_; }
    bool IsEmitting() const;
    bool IsAlive() const;
    float Time() const { return time_; }
    const std::vector<Particle>& Particles() const { return particles_; }

private:
    float NextRandom();

    ParticleData data_;
    bool playing_ = false;
    bool started_ = false;
    float time_ = 0;         // since Play
    float emittedUntil_ = -1;  // last moment of emission, -1 when nothing was emitted
    float spawnDebt_ = 0;
    uint64_t seed_ = 0x9e3779b97f4a7c15ull;
    std::vector<Particle> particles_;
};

}  // namespace mw::anim
