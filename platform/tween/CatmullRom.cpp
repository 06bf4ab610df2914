/*
 * Measures a curve once at construction and then looks points up by distance. The constructor adds
 * up the straight steps between samples into a table; At turns a fraction into a length, finds its
 * step by binary search and converts that back to a segment and a local t.
 */
#include "platform/tween/CatmullRom.h"

#include <algorithm>
#include <cmath>

namespace mw::tween {

// At t = 0 the terms reduce to p1 and at t = 1 to p2, so neighbouring segments meet; p0 and p3
// only shape the bend.
PathPoint CatmullRom(const PathPoint& p0, const PathPoint& p1, const PathPoint& p2, const PathPoint& p3, float t) {
    float t2 = t * t, t3 = t2 * t;
    auto f = [&](float a, float b, float c, float d) {
        return 0.5f * ((2 * b) + (-a + c) * t + (2 * a - 5 * b + 4 * c - d) * t2 + (-a + 3 * b - 3 * c + d) * t3);
    };
    return {f(p0.x, p1.x, p2.x, p3.x), f(p0.y, p1.y, p2.y, p3.y), f(p0.z, p1.z, p2.z, p3.z)};
}

// The resolution is raised to at least 1 because At divides by it.
CatmullRomPath::CatmullRomPath(std::vector<PathPoint> points, int resolution)
    : points_(std::move(points)), resolution_(std::max(1, resolution)) {
    if (points_.size() < 2) return;
    const size_t segs = points_.size() - 1;
    cumulative_.reserve(segs * resolution_ + 1);
    cumulative_.push_back(0);
    PathPoint prev = points_[0];
    for (size_t s = 0; s < segs; ++s) {
        for (int i = 1; i <= resolution_; ++i) {
            // Starts at i = 1, since a segment's first point is the previous one's last and is
            // already in the table.
            PathPoint p = OnSegment(s, static_cast<float>(i) / resolution_);
            float dx = p.x - prev.x, dy = p.y - prev.y, dz = p.z - prev.z;
            total_ += std::sqrt(dx * dx + dy * dy + dz * dz);
            cumulative_.push_back(total_);
            prev = p;
        }
    }
}

PathPoint CatmullRomPath::OnSegment(size_t seg, float t) const {
    const size_t n = points_.size();
    const PathPoint& p1 = points_[seg];
    const PathPoint& p2 = points_[seg + 1];
    const PathPoint& p0 = seg == 0 ? p1 : points_[seg - 1];
    const PathPoint& p3 = seg + 2 < n ? points_[seg + 2] : p2;
    return CatmullRom(p0, p1, p2, p3, t);
}

PathPoint CatmullRomPath::At(float fraction) const {
    if (points_.empty()) return {};
    if (points_.size() == 1) return points_[0];
    fraction = std::clamp(fraction, 0.0f, 1.0f);
    if (fraction >= 1) return points_.back();
    if (total_ <= 0) return points_.back();
    float target = fraction * total_;
    // The first entry beyond the target, so the one before it is at or below the target.
    auto it = std::upper_bound(cumulative_.begin(), cumulative_.end(), target);
    size_t i = static_cast<size_t>(it - cumulative_.begin());  // sample index after target
    if (i == 0) return points_.front();
    // Rounding can lift the target to the full length, leaving no larger entry.
    if (i >= cumulative_.size()) return points_.back();
    float a = cumulative_[i - 1], b = cumulative_[i];
    float local = b > a ? (target - a) / (b - a) : 0;
    size_t sample = i - 1;  // 0-based sample step
    size_t seg = sample / resolution_;
    // With resolution 10, step 13 and local 0.5 this gives segment 1 and t = (3 + 0.5) / 10 =
    // 0.35.
    float t = (static_cast<float>(sample % resolution_) + local) / resolution_;
    return OnSegment(seg, t);
}

}  // namespace mw::tween
