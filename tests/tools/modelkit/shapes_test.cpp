// The builders make closed, outward-facing solids with the counts their header promises.
#include "tools/modelkit/shapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <map>
#include <tuple>

namespace modelkit {
namespace {

using Key = std::tuple<long, long, long>;

// Rounds to steps of 0.0001, so that vertices doubled for seams and hard edges compare equal
// despite small rounding differences. Integers also give the map keys an exact order, which raw
// floats with tiny differences would spoil.
Key Weld(glm::vec3 p) {
    return {std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)};
}

// Every edge (positions welded) is used once in each direction: no holes, no flipped
// triangle, no triangle hanging alone.
testing::AssertionResult Closed(const MeshData& m) {
    // Counts directed edges: two neighbours with the same winding cross their shared edge in
    // opposite directions.
    std::map<std::pair<Key, Key>, int> edges;
    for (size_t i = 0; i < m.indices.size(); i += 3)
        for (int k = 0; k < 3; ++k) {
            const Key a = Weld(m.vertices[m.indices[i + k]].position);
            const Key b = Weld(m.vertices[m.indices[i + (k + 1) % 3]].position);
            // An edge whose ends weld to one point is its own reverse and says nothing about
            // holes, so it is left out.
            if (a != b) ++edges[{a, b}];
        }
    for (const auto& [e, n] : edges) {
        // A hole leaves an edge without its reverse, while a flipped triangle repeats its
        // neighbour's direction and makes the count 2. A mesh without triangles passes, which is
        // why the tests check counts or volume as well.
        const auto back = edges.find({e.second, e.first});
        if (n != 1 || back == edges.end() || back->second != 1)
            return testing::AssertionFailure()
                   << "edge used " << n << " times forward, "
                   << (back == edges.end() ? 0 : back->second) << " back";
    }
    return testing::AssertionSuccess();
}

// Adds up the signed tetrahedra between the origin and each triangle, a . (b x c) / 6. For a
// closed mesh the parts outside the solid cancel, wherever the origin lies. The sum is positive
// when triangles run counterclockwise seen from outside, and negative when the solid is inside
// out.
float SignedVolume(const MeshData& m) {
    float v = 0.0f;
    for (size_t i = 0; i < m.indices.size(); i += 3)
        v += glm::dot(m.vertices[m.indices[i]].position,
                      glm::cross(m.vertices[m.indices[i + 1]].position,
                                 m.vertices[m.indices[i + 2]].position)) /
             6.0f;
    return v;
}

// Vertex normals lean the way their triangles face.
int NormalsAgainstFaces(const MeshData& m) {
    // Counts triangle corners, so one flipped triangle can add three.
    int bad = 0;
    for (size_t i = 0; i < m.indices.size(); i += 3) {
        const glm::vec3 a = m.vertices[m.indices[i]].position;
        const glm::vec3 face = glm::cross(m.vertices[m.indices[i + 1]].position - a,
                                          m.vertices[m.indices[i + 2]].position - a);
        // The cross product's length is twice the triangle's area; for a collapsed triangle, as
        // can occur at a pole, its direction is only rounding noise.
        if (glm::length(face) < 1e-9f) continue;
        // Smooth normals need not match the face, only stay within 90 degrees of it; exactly
        // perpendicular counts as bad.
        for (int k = 0; k < 3; ++k)
            if (glm::dot(face, m.vertices[m.indices[i + k]].normal) <= 0.0f) ++bad;
    }
    return bad;
}

// The shape is held as a function, so it is built inside the loop, under the trace that names its
// case.
struct ShapeCase {
    const char* name;
    std::function<MeshData()> make;
    size_t vertices, triangles;
    float volume;    // of the ideal solid
    // Flat sides cut inside the round surface. An eight-sided cylinder fills 8 / (2 pi) x sin 45
    // degrees, about 0.90 of the ideal, and so passes a share of 0.85.
    float minShare;  // the low-poly solid holds at least this share of it
};

constexpr float kPi = 3.14159265f;

TEST(Shapes, AreClosedOutwardSolidsWithTheirCounts) {
    // Three unit squares around an inner corner at (1, 1): area 3 times depth 0.5 gives the volume
    // of 1.5. The corner is there because a simple fan of triangles could spill outside the
    // outline.
    const std::vector<glm::vec2> lShape = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
    std::vector<glm::vec2> clockwise = lShape;
    std::reverse(clockwise.begin(), clockwise.end());
    // The counts include doubled vertices: the sphere's 63 is 9 x 7, with the seam column
    // repeated, and its 80 triangles are 8 x (6 x 2 - 2), as the bands at the poles have one
    // triangle per segment. The extrude lambdas capture the outlines by reference, so those must
    // outlive this list.
    const std::vector<ShapeCase> cases = {
        {"box",
         [] {
             return Box({1, 2, 3});
         },
         24, 12, 6.0f, 1.0f},
        {"bevel box",
         [] {
             return BevelBox({1, 1, 1}, 0.1f);
         },
         96, 44, 1.0f, 0.9f},
        {"bevel box without bevel",
         [] {
             // A zero bevel must give the plain box's counts, with no zero-width strips left along
             // the edges.
             return BevelBox({1, 1, 1}, 0.0f);
         },
         24, 12, 1.0f, 0.999f},
        {"cylinder", [] { return Cylinder(0.5f, 2, 8); }, 54, 32, kPi * 0.5f, 0.85f},
        {"cone", [] { return Cone(1, 3, 6); }, 21, 12, kPi, 0.8f},
        {"sphere", [] { return Sphere(1, 8, 6); }, 63, 80, 4.0f / 3 * kPi, 0.75f},
        {"capsule", [] { return Capsule(0.5f, 2, 8, 3); }, 72, 96,
         kPi * 0.25f * 1 + 4.0f / 3 * kPi * 0.125f, 0.8f},
        {"torus", [] { return Torus(1, 0.25f, 12, 6); }, 91, 144, 2 * kPi * kPi * 0.0625f, 0.75f},
        {"extrude concave", [&] { return Extrude(lShape, 0.5f); }, 36, 20, 1.5f, 1.0f},
        {"extrude clockwise", [&] { return Extrude(clockwise, 0.5f); }, 36, 20, 1.5f, 1.0f},
        // A cup: open at the top and the bottom off the axis, so both ends get caps.
        {"lathe open",
         [] {
             return Lathe({{0.5f, 0}, {1, 1}}, 8);
         },
         54, 32, kPi / 3 * (0.25f + 0.5f + 1), 0.85f},
        // A spindle from axis to axis, given top-down: reversed to face outward.
        {"lathe closed",
         [] {
             return Lathe({{0, 2}, {1, 1}, {0, 0}}, 6);
         },
         28, 12, 2 * kPi / 3, 0.75f},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const MeshData m = c.make();
        EXPECT_EQ(m.vertices.size(), c.vertices);
        EXPECT_EQ(m.triangleCount(), c.triangles);
        EXPECT_TRUE(Closed(m));
        const float volume = SignedVolume(m);
        // An inside-out solid has a negative volume and fails here. The upper limit leaves room
        // for rounding only, so corners must lie on the ideal surface, not outside it.
        EXPECT_GE(volume, c.volume * c.minShare);
        EXPECT_LE(volume, c.volume * 1.001f);
        EXPECT_EQ(NormalsAgainstFaces(m), 0);
        for (const Vertex& v : m.vertices)
            EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
    }
}

TEST(Shapes, MirroringAndMergingKeepSolidsOutward) {
    // Scaling one axis by -1 reverses every triangle's winding, so Transform has to turn the index
    // order back; otherwise the volume would come out negative.
    MeshData mirrored = Cone(0.5f, 1, 8);
    Transform(mirrored, glm::scale(glm::mat4(1.0f), {-1, 1, 1}));
    EXPECT_TRUE(Closed(mirrored));
    EXPECT_GT(SignedVolume(mirrored), 0.0f);
    EXPECT_EQ(NormalsAgainstFaces(mirrored), 0);

    // The box spans x from 2.5 to 3.5 and the stretched sphere from -1 to 1, so no edges of the
    // two can weld together and confuse Closed.
    const MeshData merged = Merge({{Box({1, 1, 1}), glm::translate(glm::mat4(1.0f), {3, 0, 0})},
                                   {Sphere(0.5f, 8, 4), glm::scale(glm::mat4(1.0f), {2, 1, 1})}});
    EXPECT_EQ(merged.vertices.size(), 24u + 45u);
    EXPECT_EQ(merged.triangleCount(), 12u + 48u);
    EXPECT_TRUE(Closed(merged));
    EXPECT_EQ(NormalsAgainstFaces(merged), 0);
    EXPECT_NEAR(merged.vertices[0].position.x, 3.5f, 1e-5f);
}

TEST(Shapes, BlendingAJointSharesWeightsNearItOnly) {
    // The inner rings at 0.05 fall in the mixed zone, those at 0.25 are within reach but belong to
    // one bone, and those at 0.5 are beyond reach. No ring lies at 0, where the split below would
    // be ambiguous.
    MeshData leg = Lathe(
        {{0.1f, -0.5f}, {0.1f, -0.25f}, {0.1f, -0.05f}, {0.1f, 0.05f}, {0.1f, 0.25f}, {0.1f, 0.5f}},
        6);
    Bind(leg, 1);
    for (Vertex& v : leg.vertices)
        if (v.position.y < 0.0f) v.joints[0] = 2;  // lower half on the child
    // The joint is at the origin with the child bone pointing down. Weights mix within 0.1 of it,
    // and beyond 0.3 vertices are left alone.
    BlendJoint(leg, {0, 0, 0}, {0, -1, 0}, 0.1f, 0.3f, 1, 2);
    for (const Vertex& v : leg.vertices) {
        SCOPED_TRACE(v.position.y);
        EXPECT_NEAR(v.weights[0] + v.weights[1] + v.weights[2] + v.weights[3], 1.0f, 1e-6f);
        EXPECT_GE(v.weights[0], v.weights[1]);
        // The heavier joint comes first, so the child may be in either slot and has to be looked
        // up by its number.
        const float toChild = v.joints[0] == 2 ? v.weights[0] : v.weights[1];
        if (std::abs(v.position.y) > 0.3f) {
            EXPECT_EQ(v.weights[0], 1.0f);  // out of reach: untouched
            EXPECT_EQ(v.joints[0], v.position.y < 0 ? 2 : 1);
        } else if (v.position.y >= 0.1f) {
            EXPECT_EQ(toChild, 0.0f);
        } else if (v.position.y <= -0.1f) {
            EXPECT_EQ(toChild, 1.0f);
        } else {
            EXPECT_GT(toChild, 0.0f);
            EXPECT_LT(toChild, 1.0f);
        }
    }
}

}  // namespace
}  // namespace modelkit
