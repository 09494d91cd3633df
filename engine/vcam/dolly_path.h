#pragma once
// A dolly track: waypoints in the path object's local space joined by straight
// segments or a smooth curve through them (Catmull-Rom), open or looped. Positions
// along it are given in path units (0 at the first waypoint, 1 at the second, ...),
// in distance (world units from the start, as measured along the curve) or
// normalised (0 to 1 over the whole path).
//
// Prefab fields: "waypoints": [{"position": [x, y, z], "roll": degrees}], "looped"
// (false), "smooth" (true), "resolution" (samples per segment for distances, 20).
#include <vector>

#include "engine/core/game_object.h"

namespace engine {

enum class PathUnits { PathUnits = 0, Distance = 1, Normalized = 2 };

struct Waypoint {
    Vector3 position{0.0f};  // local to the path object
    float roll = 0.0f;       // degrees about the path's direction
    void Visit(FieldVisitor& v) { v("position", position)("roll", roll); }
    bool operator==(const Waypoint&) const = default;
};

class DollyPath : public Component {
    RAILSHOT_COMPONENT(DollyPath, Component)
  public:
    std::vector<Waypoint> waypoints;
    bool looped = false;
    bool smooth = true;
    int resolution = 20;

    int waypointCount() const { return static_cast<int>(waypoints.size()); }
    // Path-unit range: 0 .. count-1 (open) or 0 .. count (looped); 0 when empty.
    float MaxPos() const;
    // Length in world units along the path (0 with fewer than two waypoints).
    float PathLength();

    // A position in `units` brought into range: clamped on an open path, wrapped
    // on a looped one.
    float Standardize(float pos, PathUnits units);
    float ToPathUnits(float pos, PathUnits from);
    float FromPathUnits(float pathUnits, PathUnits to);

    // World position, unit tangent and orientation (forward along the path, up from
    // the path object's up, turned by the waypoints' roll). No waypoints: the path
    // object's own pose.
    Vector3 EvaluatePosition(float pos, PathUnits units = PathUnits::PathUnits);
    Vector3 EvaluateTangent(float pos, PathUnits units = PathUnits::PathUnits);
    Quaternion EvaluateOrientation(float pos, PathUnits units = PathUnits::PathUnits);

    // Sample points along the path in world space (debug drawing).
    std::vector<Vector3> Polyline(int perSegment = 10);

    void Visit(FieldVisitor& v) override;

  private:
    Vector3 LocalPosition(float u) const;
    Vector3 LocalTangent(float u) const;
    float Roll(float u) const;
    float WrapUnits(float u) const;
    void RefreshDistances();
    const Waypoint& At(int i) const;
    Vector3 Phantom(int i) const;

    // Distances from the start at every 1/resolution path unit, in world units.
    std::vector<float> distances_;
    std::vector<Waypoint> cachedWaypoints_;
    bool cachedLooped_ = false;
    bool cachedSmooth_ = true;
    int cachedResolution_ = 0;
    uint64_t cachedTransform_ = 0;
};

}  // namespace engine
