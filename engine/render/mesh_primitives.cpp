// Primitive meshes. Triangles are generated in any order and then turned so that
// each faces the way its vertex normals point.
#include <array>

#include "engine/core/statics.h"
#include "engine/render/mesh.h"

namespace engine {
namespace {

// Collects a shape's vertices and triangles. Add keeps v, n and uv equally long, so one index
// serves all three. Finish moves the arrays out, so a builder makes one mesh.
struct Builder {
    std::vector<Vector3> v, n;
    std::vector<Vector2> uv;
    std::vector<uint32_t> idx;

    uint32_t Add(const Vector3& p, const Vector3& normal, const Vector2& t) {
        v.push_back(p);
        n.push_back(normal);
        uv.push_back(t);
        return static_cast<uint32_t>(v.size() - 1);
    }
    // Needs the normals of all three vertices, which decide the winding. For (0,0,0), (1,0,0),
    // (0,0,1) with normals up, the cross product is (0,-1,0); its dot product with the summed
    // normals is negative, so b and c swap and the face points up.
    void Tri(uint32_t a, uint32_t b, uint32_t c) {
        const Vector3 face = glm::cross(v[b] - v[a], v[c] - v[a]);
        const Vector3 avg = n[a] + n[b] + n[c];
        if (glm::dot(face, avg) < 0.0f) std::swap(b, c);
        idx.insert(idx.end(), {a, b, c});
    }
    // Splits along the diagonal from a to c, so the corners must be given in order around the
    // edge, in either direction.
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {  // a b c d around the edge
        Tri(a, b, c);
        Tri(a, c, d);
    }
    // A flat rectangle facing `normal`, `up` along its height.
    void Face(const Vector3& center, const Vector3& normal, const Vector3& up, float halfW,
              float halfH) {
        // `normal` and `up` must be perpendicular unit vectors, or the rectangle loses width. With
        // normal (0,0,-1) and up (0,1,0), right is (1,0,0).
        const Vector3 right = glm::cross(up, -normal);
        const uint32_t a = Add(center - right * halfW - up * halfH, normal, {0, 0});
        const uint32_t b = Add(center + right * halfW - up * halfH, normal, {1, 0});
        const uint32_t c = Add(center + right * halfW + up * halfH, normal, {1, 1});
        const uint32_t d = Add(center - right * halfW + up * halfH, normal, {0, 1});
        Quad(a, b, c, d);
    }
    // A disc at height y facing up (+1) or down (-1).
    void Cap(float y, float radius, float facing, int segments) {
        const Vector3 normal(0, facing, 0);
        // The cap has its own vertices because its normals differ from those of the side it
        // closes.
        const uint32_t center = Add({0, y, 0}, normal, {0.5f, 0.5f});
        std::vector<uint32_t> ring;
        // Runs to `segments` inclusive: the last point repeats the first, so ring[i + 1] below
        // needs no wrap-around.
        for (int i = 0; i <= segments; ++i) {
            const float a = Mathf::PI * 2.0f * i / segments;
            const float x = std::sin(a), z = std::cos(a);
            ring.push_back(
                Add({x * radius, y, z * radius}, normal, {0.5f + x * 0.5f, 0.5f + z * 0.5f}));
        }
        for (int i = 0; i < segments; ++i)
            Tri(center, ring[i], ring[i + 1]);
    }
    std::shared_ptr<Mesh> Finish(const char* name) {
        auto m = std::make_shared<Mesh>(name);
        // The empty colour list is padded with white by SetRaw, which also makes all triangles one
        // sub-mesh.
        m->SetRaw(std::move(v), std::move(n), std::move(uv), {}, std::move(idx));
        m->source = name;
        return m;
    }
};

// Latitude-longitude sphere; the upper half is raised and the lower half lowered by
// `stretch` (0 gives a sphere, > 0 a capsule).
void Sphere(Builder& b, float radius, float stretch, int segments, int rings) {
    // Row indices are counted from here, so the builder may already hold other vertices.
    const uint32_t base = static_cast<uint32_t>(b.v.size());
    int rows = 0;
    for (int r = 0; r <= rings; ++r) {
        // With 16 rings, row 8 is the equator. A capsule needs an even ring count, since otherwise
        // no row meets the test for the repeated equator.
        const float phi = Mathf::PI * r / rings;  // 0 at the top
        const float y = std::cos(phi), s = std::sin(phi);
        // Capsules repeat the equator row so each half gets its own.
        const int copies = (stretch > 0.0f && r * 2 == rings) ? 2 : 1;
        for (int copy = 0; copy < copies; ++copy) {
            // The first equator copy goes up and the second down. With radius and stretch 0.5 they
            // lie at y 0.5 and -0.5, the poles at 1 and -1, and the band between the copies forms
            // the straight side.
            const float shift = r * 2 < rings || (r * 2 == rings && copy == 0) ? stretch : -stretch;
            // The extra vertex at the end shares its position with the first but has u 1 instead
            // of 0, so the texture does not run backwards across the last segment.
            for (int i = 0; i <= segments; ++i) {
                const float a = Mathf::PI * 2.0f * i / segments;
                const Vector3 normal(std::sin(a) * s, y, std::cos(a) * s);
                b.Add(normal * radius + Vector3(0, shift, 0), normal,
                      {static_cast<float>(i) / segments, 1.0f - static_cast<float>(r) / rings});
            }
            ++rows;
        }
    }
    const int stride = segments + 1;
    for (int r = 0; r + 1 < rows; ++r)
        for (int i = 0; i < segments; ++i) {
            // With 24 segments the stride is 25: for base 0, row 1 and i 2, a is 27 and c, one row
            // below, is 52.
            const uint32_t a = base + r * stride + i, c = base + (r + 1) * stride + i;
            // At a pole the whole row falls on one point, so a quad would contain a triangle
            // without area. The small tolerance is needed because the computed sine of pi is not
            // exactly 0.
            if (glm::length(b.v[a] - b.v[a + 1]) < 1e-6f)
                b.Tri(a, c, c + 1);  // pole row
            else if (glm::length(b.v[c] - b.v[c + 1]) < 1e-6f)
                b.Tri(a, a + 1, c);  // pole row
            else
                b.Quad(a, a + 1, c + 1, c);
        }
}

// Makes a new mesh on each call; Primitive adds the caching.
std::shared_ptr<Mesh> Build(PrimitiveType type) {
    Builder b;
    constexpr int kSegments = 24;
    switch (type) {
        case PrimitiveType::Cube: {
            // Pairs of normal and height direction. The top and bottom use forward, as up would be
            // parallel to their normals and leave Face without a width. Each face has four
            // vertices of its own, so edges stay hard.
            const std::array<std::pair<Vector3, Vector3>, 6> faces = {
                {{Vec3::forward, Vec3::up},
                 {Vec3::back, Vec3::up},
                 {Vec3::right, Vec3::up},
                 {Vec3::left, Vec3::up},
                 {Vec3::up, Vec3::forward},
                 {Vec3::down, Vec3::forward}}};
            for (const auto& [n, up] : faces)
                b.Face(n * 0.5f, n, up, 0.5f, 0.5f);
            break;
        }
        case PrimitiveType::Sphere:
            Sphere(b, 0.5f, 0.0f, kSegments, 16);
            break;
        case PrimitiveType::Capsule:
            Sphere(b, 0.5f, 0.5f, kSegments, 16);
            break;
        case PrimitiveType::Cylinder:
        case PrimitiveType::Cone: {
            const bool cone = type == PrimitiveType::Cone;
            const float bottom = cone ? -0.5f : -1.0f, top = cone ? 0.5f : 1.0f, r = 0.5f;
            // Side normals lean up on a cone (slope 0.5 across, 1 up).
            const float lean = cone ? r / (top - bottom) : 0.0f;
            // Segments do not share vertices, but neighbours compute the same normal at the same
            // angle, so the side still shades smoothly.
            for (int i = 0; i < kSegments; ++i) {
                const float a0 = Mathf::PI * 2.0f * i / kSegments,
                            a1 = Mathf::PI * 2.0f * (i + 1) / kSegments;
                const Vector3 d0(std::sin(a0), 0, std::cos(a0)), d1(std::sin(a1), 0, std::cos(a1));
                // On a cone this is 1 outward and 0.5 up before normalising. The side runs 0.5
                // inward and 1 up, so the dot product is -0.5 + 0.5 = 0 and the normal is
                // perpendicular to it.
                const Vector3 n0 = Normalized(d0 + Vector3(0, lean, 0)),
                              n1 = Normalized(d1 + Vector3(0, lean, 0));
                const float u0 = static_cast<float>(i) / kSegments,
                            u1 = static_cast<float>(i + 1) / kSegments;
                const uint32_t p = b.Add(d0 * r + Vector3(0, bottom, 0), n0, {u0, 0});
                const uint32_t q = b.Add(d1 * r + Vector3(0, bottom, 0), n1, {u1, 0});
                if (cone) {
                    // Each segment gets its own apex, because no single normal or u would suit the
                    // whole tip.
                    const uint32_t apex =
                        b.Add({0, top, 0}, Normalized(n0 + n1), {(u0 + u1) * 0.5f, 1});
                    b.Tri(p, q, apex);
                } else {
                    const uint32_t s = b.Add(d1 * r + Vector3(0, top, 0), n1, {u1, 1});
                    const uint32_t t = b.Add(d0 * r + Vector3(0, top, 0), n0, {u0, 1});
                    b.Quad(p, q, s, t);
                }
            }
            b.Cap(bottom, r, -1.0f, kSegments);
            if (!cone) b.Cap(top, r, 1.0f, kSegments);
            break;
        }
        case PrimitiveType::Plane: {
            constexpr int kCells = 10;
            // 11 x 11 points from -5 to 5 make 10 x 10 cells.
            for (int z = 0; z <= kCells; ++z)
                for (int x = 0; x <= kCells; ++x)
                    b.Add({x - 5.0f, 0, z - 5.0f}, Vec3::up,
                          {static_cast<float>(x) / kCells, static_cast<float>(z) / kCells});
            for (int z = 0; z < kCells; ++z)
                for (int x = 0; x < kCells; ++x) {
                    // c is the point one row further in z: for z 1 and x 2, a is 13 and c is 24.
                    const uint32_t a = z * (kCells + 1) + x, c = a + kCells + 1;
                    b.Quad(a, a + 1, c + 1, c);
                }
            break;
        }
        case PrimitiveType::Quad:
            b.Face({0, 0, 0}, Vec3::back, Vec3::up, 0.5f, 0.5f);
            break;
    }
    return b.Finish(Mesh::PrimitiveName(type));
}

using PrimitiveCache = std::array<std::shared_ptr<Mesh>, 7>;
// A local static is created on first use, so it does not depend on the order in which other
// statics are initialised.
PrimitiveCache& Cache() {
    static PrimitiveCache cache;
    return cache;
}

// Registers the hook that empties the cache on an engine reset. Meshes still held elsewhere live
// on through their shared pointers.
[[maybe_unused]] const bool reset = [] {
    EngineStatics::OnReset([] { Cache() = {}; });
    return true;
}();

}  // namespace

std::shared_ptr<Mesh> Mesh::CreatePrimitive(PrimitiveType type) {
    return Build(type);
}

// Built on first request and then shared, so a change would show for every holder. The enum value
// is the slot number, so a new shape needs a larger array.
std::shared_ptr<Mesh> Mesh::Primitive(PrimitiveType type) {
    auto& slot = Cache()[static_cast<size_t>(type)];
    if (!slot) slot = Build(type);
    return slot;
}

}  // namespace engine
