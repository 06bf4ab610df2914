/*
 * Keeps the clock of one particle system and a capped set of simple particles. Play restarts the
 * clock, Update emits, moves and removes particles, and Stop ends emission. IsAlive is worked out
 * from the clock and the last moment of emission, not from the particle list, so the cap on
 * particles does not affect it.
 */
#include "platform/anim/ParticlePlayback.h"

#include <algorithm>
#include <cmath>

namespace mw::anim {

// The scatter uses its own generator: drawing must not consume the game's random sequence, which tests seed
// to replay a board exactly.
float ParticlePlayback::NextRandom() {
    seed_ += 0x9e3779b97f4a7c15ull;
    uint64_t z = seed_;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    z ^= z >> 31;
    // The top 24 bits divided by 2^24 fit a float exactly, so the result is at least 0 and stays
    // below 1.
    return static_cast<float>(z >> 40) / static_cast<float>(1ull << 24);
}

// Particles from an earlier run are kept and go on ageing.
void ParticlePlayback::Play() {
    playing_ = true;
    started_ = true;
    time_ = 0;
    emittedUntil_ = -1;
    spawnDebt_ = 0;
}

void ParticlePlayback::Stop(bool clear) {
    playing_ = false;
    if (clear) {
        particles_.clear();
        emittedUntil_ = -1;
    }
}

bool ParticlePlayback::IsEmitting() const {
    return playing_ && (data_.loop || time_ < data_.startDelay + data_.duration);
}

// With a delay of 0.5, a duration of 2 and a lifetime of 1, emission ends at 2.5 and the system is
// alive until 3.5.
bool ParticlePlayback::IsAlive() const {
    if (IsEmitting()) return true;
    return emittedUntil_ >= 0 && time_ < emittedUntil_ + data_.lifetime;
}

void ParticlePlayback::Update(float dt) {
    if (!started_ || dt < 0) return;
    // Read before the clock moves, so a step that crosses the end still emits up to it.
    bool wasEmitting = IsEmitting();
    float before = time_;
    time_ += dt;
    if (wasEmitting) {
        float start = std::max(before, data_.startDelay);
        float end = data_.loop ? time_ : std::min(time_, data_.startDelay + data_.duration);
        if (end >= start && time_ >= data_.startDelay) {
            emittedUntil_ = end;
            // With a delay of 0.5 and a rate of 10, a step from 0.25 to 0.75 adds 2.5: two
            // particles appear now and 0.5 is carried over.
            spawnDebt_ += (end - start) * data_.rate;
        }
    }
    for (auto& p : particles_) {
        p.age += dt;
        p.x += p.vx * dt;
        p.y += p.vy * dt;
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [&](const Particle& p) { return p.age >= data_.lifetime; }),
                     particles_.end());
    while (spawnDebt_ >= 1 && particles_.size() < 256) {
        spawnDebt_ -= 1;
        float ang = NextRandom() * 6.2831853f;
        float sp = data_.speed * (0.5f + 0.5f * NextRandom());
        particles_.push_back({0, 0, 0, std::cos(ang) * sp, std::sin(ang) * sp});
    }
    // Debt left at the cap is dropped, or it would come out as a burst once there is room.
    if (spawnDebt_ >= 1) spawnDebt_ = 0;
}

}  // namespace mw::anim
