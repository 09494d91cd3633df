/*
 * Builds vertex and index lists for solid primitives. The boxes go through AddConvex, which puts
 * the points of a face in order itself; cylinders, spheres, capsules and lathes describe rows of
 * points that AddRevolution sweeps round Y; cones, tori and extrusions write their vertices
 * directly. Triangles are wound counter-clockwise seen from outside. Hard edges and texture seams
 * rest on separate vertices at one position, so merging equal positions would break both.
 */
#include "tools/modelkit/shapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace modelkit {

namespace {

constexpr float kTau = 2.0f * std::numbers::pi_v<float>;

glm::vec3 Axis(int a) {
    glm::vec3 v(0.0f);
    v[a] = 1.0f;
    return v;
}

// Adds a convex polygon; `outward` tells which side is outside, the points may come in any
// order. UVs are the positions projected on the face's two other axes divided by `uvScale`.
void AddConvex(MeshData& mesh, std::vector<glm::vec3> pts, glm::vec3 outward, glm::vec3 uvScale) {
    glm::vec3 centre(0.0f);
    for (const glm::vec3& p : pts)
        centre += p;
    centre /= static_cast<float>(pts.size());
    const glm::vec3 n = glm::normalize(outward);
    // The helper must not be nearly parallel to n, or their cross product would vanish and
    // normalising it would give NaN. For n = +Y it switches from Y to X.
    const glm::vec3 helper = std::abs(n.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    const glm::vec3 t1 = glm::normalize(glm::cross(helper, n));
    // t1, t2 and n form a right-handed frame, so rising atan2 angles run counter-clockwise seen
    // from outside; the winding of the fan below relies on that.
    const glm::vec3 t2 = glm::cross(n, t1);
    std::sort(pts.begin(), pts.end(), [&](const glm::vec3& a, const glm::vec3& b) {
        return std::atan2(glm::dot(a - centre, t2), glm::dot(a - centre, t1)) <
               std::atan2(glm::dot(b - centre, t2), glm::dot(b - centre, t1));
    });
    glm::vec3 normal(0.0f);  // Newell's method: the face's own normal
    for (size_t i = 0; i < pts.size(); ++i)
        normal += glm::cross(pts[i], pts[(i + 1) % pts.size()]);
    // A collapsed face (a zero bevel, a flat box) keeps the side it was meant to face.
    normal = glm::length(normal) > 1e-12f ? glm::normalize(normal) : n;
    int major = 0;
    for (int a = 1; a < 3; ++a)
        if (std::abs(normal[a]) > std::abs(normal[major])) major = a;
    const int u = (major + 1) % 3, v = (major + 2) % 3;
    const auto base = static_cast<uint32_t>(mesh.vertices.size());
    for (const glm::vec3& p : pts) {
        Vertex vx;
        vx.position = p;
        vx.normal = normal;
        // With the box size as `uvScale`, positions from -size/2 to +size/2 map to 0 to 1: at size
        // 2, -1 gives 0 and 0.5 gives 0.75.
        vx.uv = {p[u] / uvScale[u] + 0.5f, p[v] / uvScale[v] + 0.5f};
        mesh.vertices.push_back(vx);
    }
    for (uint32_t i = 1; i + 1 < pts.size(); ++i)
        mesh.indices.insert(mesh.indices.end(), {base, base + i, base + i + 1});
}

// One ring of a surface of revolution. The normal need not have unit length, since AddRevolution
// normalises it, but it must not be zero.
struct Row {
    float radius, y;
    glm::vec2 normal;  // (radial, vertical)
    float v;
};

// A surface of revolution through rows of points from top to bottom or bottom to top;
// `topDown` says which, so triangles face outward. Rows on the axis become fans.
void AddRevolution(MeshData& mesh, const std::vector<Row>& rows, int segments, bool topDown) {
    const auto base = static_cast<uint32_t>(mesh.vertices.size());
    // The seam column is stored twice, with u = 0 and u = 1; sharing it would squeeze the whole
    // texture backwards into the last segment. With 8 segments a row holds 9 vertices.
    const int cols = segments + 1;
    for (const Row& row : rows)
        for (int i = 0; i <= segments; ++i) {
            const float a = kTau * static_cast<float>(i) / static_cast<float>(segments);
            const float s = std::sin(a), c = std::cos(a);
            Vertex vx;
            vx.position = {row.radius * s, row.y, row.radius * c};
            vx.normal = glm::normalize(glm::vec3(row.normal.x * s, row.normal.y, row.normal.x * c));
            vx.uv = {static_cast<float>(i) / static_cast<float>(segments), row.v};
            mesh.vertices.push_back(vx);
        }
    for (size_t j = 0; j + 1 < rows.size(); ++j) {
        // `low` is the row the outward-facing order starts from.
        const size_t low = topDown ? j + 1 : j, high = topDown ? j : j + 1;
        // A row on the axis has all its columns at one point, so one triangle of each quad has no
        // area and is dropped. A tiny positive radius would miss this test and leave slivers, so
        // callers set poles to exactly zero.
        const bool lowPole = rows[low].radius <= 0.0f, highPole = rows[high].radius <= 0.0f;
        if (lowPole && highPole) continue;
        for (int i = 0; i < segments; ++i) {
            // a and b lie on the low row, c and d on the high one. The rows of a flat cap share
            // one height, and there their order alone decides whether it faces up or down.
            const uint32_t a = base + static_cast<uint32_t>(low * cols + i);
            const uint32_t b = a + 1;
            const uint32_t d = base + static_cast<uint32_t>(high * cols + i);
            const uint32_t c = d + 1;
            if (!lowPole) mesh.indices.insert(mesh.indices.end(), {a, b, c});
            if (!highPole) mesh.indices.insert(mesh.indices.end(), {a, c, d});
        }
    }
}

// Shoelace formula: positive for counter-clockwise points, negative for clockwise ones. The square
// (0,0), (1,0), (1,1), (0,1) gives +1, and reversed it gives -1.
float SignedArea(const std::vector<glm::vec2>& poly) {
    float area = 0.0f;
    for (size_t i = 0; i < poly.size(); ++i) {
        const glm::vec2 a = poly[i], b = poly[(i + 1) % poly.size()];
        area += a.x * b.y - b.x * a.y;
    }
    return 0.5f * area;
}

// Expects a counter-clockwise triangle. Points on its border count as inside, so Triangulate
// refuses an ear that another corner merely touches.
bool InsideTriangle(glm::vec2 p, glm::vec2 a, glm::vec2 b, glm::vec2 c) {
    auto side = [](glm::vec2 o, glm::vec2 u, glm::vec2 w) {
        return (u.x - o.x) * (w.y - o.y) - (u.y - o.y) * (w.x - o.x);
    };
    return side(a, b, p) >= 0.0f && side(b, c, p) >= 0.0f && side(c, a, p) >= 0.0f;
}

// Ear clipping of a counter-clockwise simple polygon: n-2 triangles of point indices.
std::vector<uint32_t> Triangulate(const std::vector<glm::vec2>& poly) {
    // `left` holds the corners not yet cut off, in outline order. The polygon needs at least three
    // points, as the last three are read without a check.
    std::vector<uint32_t> left(poly.size()), out;
    for (size_t i = 0; i < poly.size(); ++i)
        left[i] = static_cast<uint32_t>(i);
    // Each pass cuts one ear and searches again from the first corner, since a cut can turn its
    // neighbours into ears. A pentagon takes two passes and then the closing triangle.
    while (left.size() > 3) {
        bool clipped = false;
        for (size_t i = 0; i < left.size() && !clipped; ++i) {
            const uint32_t ia = left[(i + left.size() - 1) % left.size()], ib = left[i],
                           ic = left[(i + 1) % left.size()];
            const glm::vec2 a = poly[ia], b = poly[ib], c = poly[ic];
            // Zero or less means a straight or inward corner, which cannot be an ear.
            if ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x) <= 0.0f) continue;
            bool empty = true;
            for (uint32_t k : left)
                if (k != ia && k != ib && k != ic && InsideTriangle(poly[k], a, b, c)) {
                    empty = false;
                    break;
                }
            if (!empty) continue;
            out.insert(out.end(), {ia, ib, ic});
            left.erase(left.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
        }
        if (!clipped) {  // not simple: fall back to a fan so the count stays n-2
            for (size_t i = 1; i + 1 < left.size(); ++i)
                out.insert(out.end(), {left[0], left[i], left[i + 1]});
            return out;
        }
    }
    out.insert(out.end(), {left[0], left[1], left[2]});
    return out;
}

}  // namespace

MeshData Box(glm::vec3 size) {
    MeshData mesh;
    const glm::vec3 h = size * 0.5f;
    for (int a = 0; a < 3; ++a)
        for (float s : {1.0f, -1.0f}) {
            const glm::vec3 n = Axis(a) * s;
            std::vector<glm::vec3> pts;
            // The four corners come out in a zigzag, not round the outline; AddConvex sorts them.
            for (float u : {-1.0f, 1.0f})
                for (float v : {-1.0f, 1.0f}) {
                    glm::vec3 p = n * h[a];
                    p[(a + 1) % 3] = u * h[(a + 1) % 3];
                    p[(a + 2) % 3] = v * h[(a + 2) % 3];
                    pts.push_back(p);
                }
            AddConvex(mesh, pts, n, size);
        }
    return mesh;
}

MeshData BevelBox(glm::vec3 size, float bevel) {
    const glm::vec3 h = size * 0.5f;
    // Stopping at 99% of the smallest half-size leaves the six main faces some width. A box of 2 x
    // 1 x 1 with a bevel of 0.6 is cut by 0.495.
    const float b = std::clamp(bevel, 0.0f, std::min({h.x, h.y, h.z}) * 0.99f);
    if (b <= 0.0f) return Box(size);
    // Each corner has one point on each of the three faces it touches.
    auto point = [&](glm::vec3 sign, int face) {
        // Pulls the corner in by b on all axes, then puts it back on the surface along `face`.
        // With half-size 1 and b = 0.1, corner (1,1,1) gives (1, 0.9, 0.9) for face 0.
        glm::vec3 p = sign * (h - glm::vec3(b));
        p[face] = sign[face] * h[face];
        return p;
    };
    std::vector<glm::vec3> corners;
    for (float x : {-1.0f, 1.0f})
        for (float y : {-1.0f, 1.0f})
            for (float z : {-1.0f, 1.0f})
                corners.emplace_back(x, y, z);
    MeshData mesh;
    for (int a = 0; a < 3; ++a)
        for (float s : {1.0f, -1.0f}) {
            std::vector<glm::vec3> pts;
            for (const glm::vec3& c : corners)
                if (c[a] == s) pts.push_back(point(c, a));
            AddConvex(mesh, pts, Axis(a) * s, size);
        }
    // Twelve edges: three pairs of axes times four pairs of signs. The two corners at the ends of
    // an edge each give a point on both adjoining faces, making the four points of the strip.
    for (int a = 0; a < 3; ++a)
        for (int bAxis = a + 1; bAxis < 3; ++bAxis)
            for (float sa : {1.0f, -1.0f})
                for (float sb : {1.0f, -1.0f}) {
                    std::vector<glm::vec3> pts;
                    for (const glm::vec3& c : corners)
                        if (c[a] == sa && c[bAxis] == sb) {
                            pts.push_back(point(c, a));
                            pts.push_back(point(c, bAxis));
                        }
                    AddConvex(mesh, pts, Axis(a) * sa + Axis(bAxis) * sb, size);
                }
    for (const glm::vec3& c : corners)
        AddConvex(mesh, {point(c, 0), point(c, 1), point(c, 2)}, c, size);
    return mesh;
}

// Side and caps are swept apart so that each has its own normals and the rims stay sharp. With
// topDown set, listing the centre first turns the top cap up, and listing the rim first turns the
// bottom one down.
MeshData Cylinder(float radius, float height, int segments) {
    segments = std::max(segments, 3);
    const float h = height * 0.5f;
    MeshData mesh;
    AddRevolution(mesh, {{radius, -h, {1, 0}, 0}, {radius, h, {1, 0}, 1}}, segments, false);
    AddRevolution(mesh, {{0, h, {0, 1}, 0}, {radius, h, {0, 1}, 1}}, segments, true);
    AddRevolution(mesh, {{radius, -h, {0, -1}, 0}, {0, -h, {0, -1}, 1}}, segments, true);
    return mesh;
}

MeshData Cone(float radius, float height, int segments) {
    segments = std::max(segments, 3);
    const float h = height * 0.5f;
    const float len = std::sqrt(radius * radius + height * height);
    // Perpendicular to the slope: with radius 3 and height 4, len is 5 and the normal is 0.8
    // outwards and 0.6 up. If both are zero it points up instead of dividing by zero.
    const glm::vec2 slope = len > 0.0f ? glm::vec2(height / len, radius / len) : glm::vec2(0, 1);
    MeshData mesh;
    const auto ring = static_cast<uint32_t>(mesh.vertices.size());
    for (int i = 0; i <= segments; ++i) {
        const float a = kTau * static_cast<float>(i) / static_cast<float>(segments);
        Vertex v;
        v.position = {radius * std::sin(a), -h, radius * std::cos(a)};
        v.normal = glm::normalize(glm::vec3(slope.x * std::sin(a), slope.y, slope.x * std::cos(a)));
        v.uv = {static_cast<float>(i) / static_cast<float>(segments), 0.0f};
        mesh.vertices.push_back(v);
    }
    // Each segment has its own tip vertex, with the normal and u of the segment's middle; a shared
    // tip could hold only one direction and would spoil the shading.
    for (int i = 0; i < segments; ++i) {
        const float a = kTau * (static_cast<float>(i) + 0.5f) / static_cast<float>(segments);
        Vertex v;
        v.position = {0.0f, h, 0.0f};
        v.normal = glm::normalize(glm::vec3(slope.x * std::sin(a), slope.y, slope.x * std::cos(a)));
        v.uv = {(static_cast<float>(i) + 0.5f) / static_cast<float>(segments), 1.0f};
        const auto tip = static_cast<uint32_t>(mesh.vertices.size());
        mesh.vertices.push_back(v);
        mesh.indices.insert(mesh.indices.end(), {ring + static_cast<uint32_t>(i),
                                                 ring + static_cast<uint32_t>(i) + 1, tip});
    }
    const auto centre = static_cast<uint32_t>(mesh.vertices.size());
    Vertex c;
    c.position = {0.0f, -h, 0.0f};
    c.normal = {0.0f, -1.0f, 0.0f};
    c.uv = {0.5f, 0.5f};
    mesh.vertices.push_back(c);
    for (int i = 0; i <= segments; ++i) {
        const float a = kTau * static_cast<float>(i) / static_cast<float>(segments);
        Vertex v = c;
        v.position = {radius * std::sin(a), -h, radius * std::cos(a)};
        v.uv = {0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)};
        mesh.vertices.push_back(v);
    }
    for (int i = 0; i < segments; ++i) {
        const uint32_t a = centre + 1 + static_cast<uint32_t>(i);
        // The reverse of the side's order, so that the base faces down.
        mesh.indices.insert(mesh.indices.end(), {centre, a + 1, a});
    }
    return mesh;
}

namespace {

// Rows of a sphere of `radius` split at the equator, the halves `gap` apart.
std::vector<Row> RoundRows(float radius, float gap, int rings) {
    // The equator comes out twice, at +gap/2 and -gap/2, and the strip between those two rows is
    // the capsule's straight side. With rings = 2 the angles from the top are 0, 45, 90 and then
    // 90, 135, 180 degrees.
    std::vector<Row> rows;
    const float total = 2.0f * radius + gap;
    for (int half = 0; half < 2; ++half)
        for (int j = 0; j <= rings; ++j) {
            const float phi = std::numbers::pi_v<float> * 0.5f *
                              (static_cast<float>(j) / static_cast<float>(rings) + half);
            const float s = std::sin(phi), c = std::cos(phi);
            const float y = radius * c + (half == 0 ? gap * 0.5f : -gap * 0.5f);
            rows.push_back(
                {radius * s, y, {s, c}, total > 0 ? 1.0f - (y + total * 0.5f) / total : 0});
        }
    return rows;
}

}  // namespace

MeshData Sphere(float radius, int segments, int rings) {
    segments = std::max(segments, 3);
    // A single ring would leave just the two poles, with no triangles between them. Capsule can do
    // with one, as its equator rows lie in between.
    rings = std::max(rings, 2);
    std::vector<Row> rows;
    for (int j = 0; j <= rings; ++j) {
        const float phi =
            std::numbers::pi_v<float> * static_cast<float>(j) / static_cast<float>(rings);
        const float s = j == rings ? 0.0f : std::sin(phi), c = std::cos(phi);
        rows.push_back({radius * s, radius * c, {s, c}, 1.0f - static_cast<float>(j) / rings});
    }
    MeshData mesh;
    AddRevolution(mesh, rows, segments, true);
    return mesh;
}

MeshData Capsule(float radius, float height, int segments, int rings) {
    segments = std::max(segments, 3);
    rings = std::max(rings, 1);
    // A height below twice the radius gives no gap and so a plain sphere: radius 0.5 and height
    // 0.8 build a shape 1 high.
    std::vector<Row> rows = RoundRows(radius, std::max(height - 2.0f * radius, 0.0f), rings);
    rows.back().radius = 0.0f;  // exactly on the axis, whatever sin(pi) rounds to
    MeshData mesh;
    AddRevolution(mesh, rows, segments, true);
    return mesh;
}

MeshData Torus(float majorRadius, float minorRadius, int segments, int sides) {
    segments = std::max(segments, 3);
    sides = std::max(sides, 3);
    MeshData mesh;
    for (int i = 0; i <= segments; ++i) {
        const float a = kTau * static_cast<float>(i) / static_cast<float>(segments);
        const glm::vec3 out(std::sin(a), 0.0f, std::cos(a));
        for (int j = 0; j <= sides; ++j) {
            const float b = kTau * static_cast<float>(j) / static_cast<float>(sides);
            Vertex v;
            // b turns round the tube: 0 faces away from the Y axis, a quarter turn faces up.
            // majorRadius reaches the middle of the tube, so the whole ring extends to majorRadius
            // + minorRadius.
            v.normal = out * std::cos(b) + glm::vec3(0, std::sin(b), 0);
            v.position = out * majorRadius + v.normal * minorRadius;
            v.uv = {static_cast<float>(i) / segments, static_cast<float>(j) / sides};
            mesh.vertices.push_back(v);
        }
    }
    const auto cols = static_cast<uint32_t>(sides + 1);
    for (uint32_t i = 0; i < static_cast<uint32_t>(segments); ++i)
        for (uint32_t j = 0; j < static_cast<uint32_t>(sides); ++j) {
            const uint32_t a = i * cols + j, b = (i + 1) * cols + j, c = b + 1, d = a + 1;
            mesh.indices.insert(mesh.indices.end(), {a, b, c, a, c, d});
        }
    return mesh;
}

MeshData Extrude(const std::vector<glm::vec2>& outline, float depth) {
    MeshData mesh;
    if (outline.size() < 3) return mesh;
    std::vector<glm::vec2> poly = outline;
    // Both the wall normals and Triangulate need a counter-clockwise outline.
    if (SignedArea(poly) < 0.0f) std::reverse(poly.begin(), poly.end());
    const float h = depth * 0.5f;
    const auto n = static_cast<uint32_t>(poly.size());
    glm::vec2 lo = poly[0], hi = poly[0];
    for (glm::vec2 p : poly)
        lo = glm::min(lo, p), hi = glm::max(hi, p);
    // Keeps the cap UVs from dividing by zero when the outline has no width or height.
    const glm::vec2 span = glm::max(hi - lo, glm::vec2(1e-6f));
    float along = 0.0f;
    for (uint32_t i = 0; i < n; ++i) {
        const glm::vec2 p = poly[i], q = poly[(i + 1) % n];
        const glm::vec2 e = q - p;
        const float len = glm::length(e);
        // An edge turned a quarter clockwise points out of a counter-clockwise outline: the bottom
        // edge (1,0) gets the normal (0,-1). A repeated point makes an edge of no length, for
        // which the division is skipped.
        const glm::vec3 normal = len > 0 ? glm::vec3(e.y / len, -e.x / len, 0) : glm::vec3(0);
        const auto base = static_cast<uint32_t>(mesh.vertices.size());
        const glm::vec3 corners[4] = {{p, -h}, {q, -h}, {q, h}, {p, h}};
        // u is the distance walked round the outline in model units, so it can pass 1; v spans the
        // depth from 0 to 1.
        const glm::vec2 uvs[4] = {{along, 0}, {along + len, 0}, {along + len, 1}, {along, 1}};
        for (int k = 0; k < 4; ++k) {
            Vertex v;
            v.position = corners[k];
            v.normal = normal;
            v.uv = uvs[k];
            mesh.vertices.push_back(v);
        }
        mesh.indices.insert(mesh.indices.end(),
                            {base, base + 1, base + 2, base, base + 2, base + 3});
        along += len;
    }
    const std::vector<uint32_t> tris = Triangulate(poly);
    // Both caps use one triangulation. The back one swaps two indices to face -Z, and since its
    // UVs equal the front's, a texture shows mirrored from behind.
    for (float side : {1.0f, -1.0f}) {
        const auto base = static_cast<uint32_t>(mesh.vertices.size());
        for (glm::vec2 p : poly) {
            Vertex v;
            v.position = {p, side * h};
            v.normal = {0, 0, side};
            v.uv = (p - lo) / span;
            mesh.vertices.push_back(v);
        }
        for (size_t t = 0; t < tris.size(); t += 3) {
            if (side > 0)
                mesh.indices.insert(mesh.indices.end(),
                                    {base + tris[t], base + tris[t + 1], base + tris[t + 2]});
            else
                mesh.indices.insert(mesh.indices.end(),
                                    {base + tris[t], base + tris[t + 2], base + tris[t + 1]});
        }
    }
    return mesh;
}

MeshData Lathe(const std::vector<glm::vec2>& profile, int segments) {
    MeshData mesh;
    if (profile.size() < 2) return mesh;
    segments = std::max(segments, 3);
    std::vector<glm::vec2> pts;
    for (glm::vec2 p : profile)
        pts.emplace_back(std::max(p.x, 0.0f), p.y);
    // Closed through the axis, the outline must run counter-clockwise in (radius, y).
    std::vector<glm::vec2> closed = pts;
    // These end points serve the area test alone; `pts` gets its own below, where an end is open.
    closed.insert(closed.begin(), {0.0f, pts.front().y});
    closed.emplace_back(0.0f, pts.back().y);
    if (SignedArea(closed) < 0.0f) std::reverse(pts.begin(), pts.end());
    // An end off the axis gets a point on it at the same height, and that extra step sweeps out
    // the flat cap. The profile (1,0), (1,2) becomes (0,0), (1,0), (1,2), (0,2).
    if (pts.front().x > 0.0f) pts.insert(pts.begin(), {0.0f, pts.front().y});
    if (pts.back().x > 0.0f) pts.emplace_back(0.0f, pts.back().y);
    float total = 0.0f;
    for (size_t k = 0; k + 1 < pts.size(); ++k)
        total += glm::length(pts[k + 1] - pts[k]);
    float along = 0.0f;
    for (size_t k = 0; k + 1 < pts.size(); ++k) {
        const glm::vec2 d = pts[k + 1] - pts[k];
        const float len = glm::length(d);
        // A step of no length has no direction, and one lying on the axis sweeps no surface.
        if (len <= 0.0f || (pts[k].x <= 0.0f && pts[k + 1].x <= 0.0f)) continue;
        const glm::vec2 normal(d.y / len, -d.x / len);
        const float v0 = along / total, v1 = (along + len) / total;
        // Each step is swept on its own with one normal for both rows, so bends in the profile
        // show as hard edges. In the example above the steps are 1, 2 and 1 long, and v passes
        // 0.25 and 0.75 on its way to 1.
        AddRevolution(mesh,
                      {{pts[k].x, pts[k].y, normal, v0}, {pts[k + 1].x, pts[k + 1].y, normal, v1}},
                      segments, false);
        along += len;
    }
    return mesh;
}

}  // namespace modelkit
