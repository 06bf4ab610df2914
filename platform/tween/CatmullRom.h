#pragma once
// Catmull-Rom curve through a list of points, walked at constant speed: each segment is sampled
// `resolution` times to build an arc-length table, and a fraction of the whole length maps to a point.
// The ends use the end points themselves as outer control points, so the curve starts and stops on them.
#include <cstddef>
#include <vector>

namespace mw::tween {

struct PathPoint {
    float x = 0, y = 0, z = 0;
    bool operator==(const PathPoint&) const = default;
};

PathPoint CatmullRom(const PathPoint& p0, const PathPoint& p1, const PathPoint& p2, const PathPoint& p3, float t);

class CatmullRomPath {
public:
    CatmullRomPath() = default;
    CatmullRomPath(std::vector<PathPoint> points, int resolution = 10);

    // Point at a fraction (0..1) of the path's length; values outside are clamped.
    PathPoint At(float fraction) const;
    float Length() const { return total_; }
    const std::vector<PathPoint>& Points() const { return points_; }

private:
    PathPoint OnSegment(std::size_t seg, float t) const;

    std::vector<PathPoint> points_;
    int resolution_ = 10;
    std::vector<float> cumulative_;  // length up to each sample; samples_per_segment = resolution
    float total_ = 0;
};

}  // namespace mw::tween
