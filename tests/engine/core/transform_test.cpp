/*
 * Checks the rotation conventions, the interpolation helpers and the transform tree. A transform
 * holds a local pose, and its world pose follows from its parents, so the tests change one and
 * read the other. The random test compares the engine's world positions with a plain composition
 * of the local poses.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/testing/harness.h"

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

namespace {

// Compares within eps, because rotations leave small rounding errors in the components.
void ExpectVec(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Math, EulerConventionAndRoundTrips) {
    struct Case {
        Vector3 euler;
        Vector3 forward;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 1}},
        {{0, 90, 0}, {1, 0, 0}},  // yaw right
        {{0, -90, 0}, {-1, 0, 0}},
        {{90, 0, 0}, {0, -1, 0}},  // positive pitch looks down
        {{-45, 0, 0}, {0, 0.70710678f, 0.70710678f}},
        {{0, 180, 0}, {0, 0, -1}},
    };
    for (const auto& c : cases) {
        const Quaternion q = engine::QuatFromEuler(c.euler);
        // The expected vector is where local forward, +z, ends up; this fixes the sign of yaw and
        // pitch.
        ExpectVec(q * engine::Vec3::forward, c.forward);
        const Vector3 back = engine::EulerFromQuat(q);
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
        // The rotations are compared and not the angles, since different Euler angles can describe
        // the same rotation: -90 comes back as 270.
        EXPECT_LT(engine::QuatAngle(engine::QuatFromEuler(back), q), 0.01f)
            << c.euler.x << "," << c.euler.y;
    }
    // Roll is applied first, then pitch, then yaw.
    const Quaternion q = engine::QuatFromEuler({30, 40, 50});
    // In a quaternion product the rightmost factor acts first, so roll stands last.
    const Quaternion composed = engine::AngleAxis(40, engine::Vec3::up) *
                                engine::AngleAxis(30, engine::Vec3::right) *
                                engine::AngleAxis(50, engine::Vec3::forward);
    EXPECT_LT(engine::QuatAngle(q, composed), 0.01f);
}

TEST(Math, InterpolationsClampAndAnglesAreUnsigned) {
    EXPECT_FLOAT_EQ(engine::Mathf::Lerp(0, 10, 2.0f), 10.0f);
    EXPECT_FLOAT_EQ(engine::Mathf::Lerp(0, 10, -1.0f), 0.0f);
    const Quaternion a = engine::QuatFromEuler({0, 0, 0}), b = engine::QuatFromEuler({0, 90, 0});
    // t = 3 is treated as 1: the result is still a unit quaternion and equals b.
    EXPECT_NEAR(glm::length(engine::Slerp(a, b, 3.0f)), 1.0f, 1e-5f);
    EXPECT_LT(engine::QuatAngle(engine::Slerp(a, b, 3.0f), b), 0.01f);
    EXPECT_NEAR(engine::Angle({1, 0, 0}, {0, 0, -1}), 90.0f, 1e-3f);
    // A zero vector has no direction; the answer is 0 and not NaN.
    EXPECT_FLOAT_EQ(engine::Angle({0, 0, 0}, {1, 0, 0}), 0.0f);
    float v = 0;
    float x = 0;
    // v carries the speed from call to call. 200 steps of 1/60 s are about 3.3 s, eleven times the
    // smoothing time of 0.3 s, enough to settle at 10.
    for (int i = 0; i < 200; ++i)
        x = engine::Mathf::SmoothDamp(x, 10, v, 0.3f, 1.0f / 60.0f);
    EXPECT_NEAR(x, 10.0f, 0.01f);
}

TEST(Transform, WorldPoseThroughParentsAndLookAt) {
    engine::testing::Harness h;
    h.NewScene();
    auto* parent = GameObject::Create("p")->transform();
    auto* child = GameObject::Create("c", parent)->transform();
    parent->SetPosition({10, 0, 0});
    parent->SetEulerAngles({0, 90, 0});
    parent->SetLocalScale({2, 2, 2});
    child->SetLocalPosition({0, 0, 1});
    // Scale, then rotation, then position: (0, 0, 1) doubles to (0, 0, 2), the yaw of 90 turns it
    // to (2, 0, 0), and the parent's position brings it to (12, 0, 0).
    ExpectVec(child->position(), {12, 0, 0});
    ExpectVec(child->forward(), {1, 0, 0});
    ExpectVec(child->InverseTransformPoint(child->position()), {0, 0, 0});
    ExpectVec(parent->InverseTransformPoint({12, 0, 0}), {0, 0, 1});
    // A direction is only rotated, so it keeps length 1; TransformVector below also applies the
    // scale and gives length 2.
    ExpectVec(parent->TransformDirection({0, 0, 1}), {1, 0, 0});
    ExpectVec(parent->InverseTransformDirection({1, 0, 0}), {0, 0, 1});
    ExpectVec(parent->TransformVector({0, 0, 1}), {2, 0, 0});

    // The world position must hold although the parent is rotated and scaled, so the setter has to
    // convert it to a local one.
    child->SetPosition({0, 5, 0});
    ExpectVec(child->position(), {0, 5, 0});
    child->LookAt(Vector3(0, 5, 10));
    ExpectVec(child->forward(), {0, 0, 1});
    ExpectVec(child->up(), {0, 1, 0});
    // Here the view direction is parallel to world up, so up alone cannot settle the roll; forward
    // must still come out right.
    child->LookAt(Vector3(0, 0, 0));  // straight down: pitch 90
    ExpectVec(child->forward(), {0, -1, 0});
}

// Random moves, reads and reparentings in a small tree: every world position matches the
// one composed from the local poses, and a version changes whenever the placement did.
TEST(Transform, WorldPoseAndVersionFollowEveryChangeAbove) {
    engine::testing::Harness h;
    h.NewScene();
    std::vector<engine::Transform*> t;
    t.push_back(GameObject::Create("root")->transform());
    t.push_back(GameObject::Create("other root")->transform());
    // t[2] hangs from t[1] and each later one from the one before it, so a change high up must
    // reach several levels down.
    for (int i = 2; i < 6; ++i)
        t.push_back(GameObject::Create("n" + std::to_string(i), t[i - 1])->transform());
    // Walks from x up to its root, putting each parent's matrix on the left. Scale is left out,
    // which is right only as long as no step in this test sets one.
    const auto composed = [](const engine::Transform* x) {
        engine::Matrix4 m(1.0f);
        for (; x; x = x->parent())
            m = glm::translate(engine::Matrix4(1.0f), x->localPosition()) *
                glm::mat4_cast(x->localRotation()) * m;
        return m;
    };
    std::vector<uint64_t> seen(t.size());
    std::vector<engine::Matrix4> placed(t.size());
    for (size_t i = 0; i < t.size(); ++i) {
        seen[i] = t[i]->version();
        placed[i] = composed(t[i]);
    }
    // The seed is fixed, so a failing step comes back on the next run.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> pick(0, static_cast<int>(t.size()) - 1), op(0, 3);
    std::uniform_real_distribution<float> coord(-3.0f, 3.0f);
    for (int step = 0; step < 2000; ++step) {
        engine::Transform* x = t[pick(rng)];
        switch (op(rng)) {
            case 0:
                x->SetLocalPosition({coord(rng), coord(rng), coord(rng)});
                break;
            case 1:
                x->SetLocalEulerAngles({coord(rng) * 30, coord(rng) * 30, 0});
                break;
            case 2:  // the middle of the chain moves between the two roots
                // With false the local pose is kept, so t[3] and all below it may jump in the
                // world and their versions must follow.
                t[3]->SetParent(t[3]->parent() == t[2] ? t[1] : t[2], false);
                break;
            default: {
                // Only this case reads, so several changes can pile up before a position is asked
                // for, and a stale cached pose would show.
                const size_t i = static_cast<size_t>(pick(rng));
                const engine::Matrix4 now = composed(t[i]);
                ExpectVec(t[i]->position(), Vector3(now[3]));
                // The check goes one way: a version may change without a move, but a move must not
                // leave it unchanged.
                if (now != placed[i]) {
                    EXPECT_NE(t[i]->version(), seen[i]) << "step " << step;
                }
                seen[i] = t[i]->version();
                placed[i] = now;
            }
        }
    }
}

TEST(Transform, ReparentingKeepsWorldPoseUnlessAsked) {
    engine::testing::Harness h;
    h.NewScene();
    auto* a = GameObject::Create("a")->transform();
    auto* b = GameObject::Create("b")->transform();
    auto* item = GameObject::Create("item")->transform();
    a->SetPosition({5, 0, 0});
    b->SetPosition({0, 3, 0});
    b->SetEulerAngles({0, 90, 0});
    item->SetPosition({1, 1, 1});

    item->SetParent(b);  // keeps the world pose
    ExpectVec(item->position(), {1, 1, 1});
    EXPECT_EQ(item->parent(), b);
    item->SetParent(a, false);  // keeps the local pose
    // Under b the local position is (-1, -2, 1): the offset (1, -2, 1) from b with the yaw of 90
    // undone. Kept under a at (5, 0, 0), it gives the world position (4, -2, 1).
    ExpectVec(item->localPosition(), b->InverseTransformPoint({1, 1, 1}));
    ExpectVec(item->position(), a->position() + item->localPosition());

    // Sibling order.
    auto* s1 = GameObject::Create("s1", a)->transform();
    auto* s2 = GameObject::Create("s2", a)->transform();
    EXPECT_EQ(item->GetSiblingIndex(), 0);
    item->SetAsLastSibling();
    EXPECT_EQ(a->GetChild(2), item);
    // The order was s1, s2, item; moving s2 to the front pushes s1 to index 1.
    s2->SetSiblingIndex(0);
    EXPECT_EQ(a->GetChild(0), s2);
    EXPECT_EQ(a->GetChild(1), s1);
    EXPECT_EQ(a->Find("s1"), s1);
    // A cycle is refused.
    a->SetParent(item);
    EXPECT_EQ(a->parent(), nullptr);
}

}  // namespace
