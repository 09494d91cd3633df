// Mesh builders. Every shape is closed and outward-wound, centred on the origin unless
// noted, Y up; curved surfaces are smooth-shaded, flat faces and caps have hard edges.
// Counts (n = segments):
//   Box 24 vertices / 12 triangles; BevelBox 96 / 44; Cylinder 6(n+1) / 4n; Cone 3n+3 / 2n;
//   Sphere (n+1)(rings+1) / 2n(rings-1); Capsule 2(n+1)(rings+1) / 4n*rings;
//   Torus (n+1)(sides+1) / 2n*sides; Extrude of k points 6k / 4k-4;
//   Lathe: per profile step 2(n+1) vertices, 2n triangles (n where a step touches the axis).
#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "tools/modelkit/mesh.h"

namespace modelkit {

MeshData Box(glm::vec3 size);
// A box whose twelve edges are cut by `bevel` (chamfered), read as wood or metal at a glance.
MeshData BevelBox(glm::vec3 size, float bevel);
// Along Y, from -height/2 to +height/2.
MeshData Cylinder(float radius, float height, int segments);
// Base at -height/2, tip at +height/2.
MeshData Cone(float radius, float height, int segments);
MeshData Sphere(float radius, int segments, int rings);
// Along Y; `height` is the whole length including the two half-spheres (rings each).
MeshData Capsule(float radius, float height, int segments, int rings);
// Ring in the XZ plane around Y.
MeshData Torus(float majorRadius, float minorRadius, int segments, int sides);
// A simple polygon in the XY plane (either winding) pushed along Z, from -depth/2 to +depth/2.
MeshData Extrude(const std::vector<glm::vec2>& outline, float depth);
// Turns a profile of (radius, y) points around Y; open ends are closed with flat caps.
MeshData Lathe(const std::vector<glm::vec2>& profile, int segments);

}  // namespace modelkit
