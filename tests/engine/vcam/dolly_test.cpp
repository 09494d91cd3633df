/*
 * Checks where points on a DollyPath lie and how a DollyCart rides it. Most tests start from the
 * L-shaped path built by Track, whose leg lengths of 10 and 5 make the expected values easy to
 * work out by hand. Positions are given as distance, as waypoint index with a fraction, or as a
 * share of the whole length, and the cart's position grows by its speed as frames are stepped. The
 * last test loads the same two components from prefab JSON.
 */
#include <gtest/gtest.h>

#include "engine/core/prefab.h"
#include "engine/testing/harness.h"
#include "engine/vcam/dolly_cart.h"
#include "engine/vcam/dolly_path.h"

using engine::DollyCart;
using engine::DollyPath;
using engine::GameObject;
using engine::PathUnits;
using engine::Vector3;

namespace {

void ExpectNear(const Vector3& got, const Vector3& want, float tolerance = 1e-3f) {
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}

class Dolly : public ::testing::Test {
  protected:
    Dolly() { h.NewScene(); }
    // An L-shaped track: 10 along x, then 5 along z; 15 long.
    DollyPath* Track(bool smooth = false, bool looped = false) {
        auto* p = GameObject::Create("Path")->AddComponent<DollyPath>();
        // Each waypoint is a position followed by its roll in degrees.
        p->waypoints = {{{0, 0, 0}, 0}, {{10, 0, 0}, 0}, {{10, 0, 5}, 0}};
        p->smooth = smooth;
        p->looped = looped;
        return p;
    }
    engine::testing::Harness h;
};

TEST_F(Dolly, LinearPathPositionsInEveryUnit) {
    DollyPath* p = Track();
    EXPECT_EQ(p->waypointCount(), 3);
    EXPECT_NEAR(p->PathLength(), 15.0f, 1e-4f);
    // Three waypoints on an open path bound two segments, so path units run from 0 to 2.
    EXPECT_FLOAT_EQ(p->MaxPos(), 2.0f);
    struct Case {
        float pos;
        PathUnits units;
        Vector3 want;
    };
    // Distance 12 uses up the first leg of 10 and goes 2 into the second, which is 2 / 5 of it:
    // path units 1.4. Normalized 0.5 is 7.5 of 15. On an open path 99 and -3 stop at the ends.
    const Case cases[] = {
        {0, PathUnits::Distance, {0, 0, 0}},      {12, PathUnits::Distance, {10, 0, 2}},
        {99, PathUnits::Distance, {10, 0, 5}},    {-3, PathUnits::Distance, {0, 0, 0}},
        {1.4f, PathUnits::PathUnits, {10, 0, 2}}, {0.5f, PathUnits::Normalized, {7.5f, 0, 0}},
        {1, PathUnits::Normalized, {10, 0, 5}},
    };
    for (const Case& c : cases)
        ExpectNear(p->EvaluatePosition(c.pos, c.units), c.want);
    EXPECT_NEAR(p->ToPathUnits(12, PathUnits::Distance), 1.4f, 1e-4f);
    EXPECT_NEAR(p->FromPathUnits(1.4f, PathUnits::Distance), 12.0f, 1e-4f);
    ExpectNear(p->EvaluateTangent(5, PathUnits::Distance), {1, 0, 0});

    // The path object's pose and edits to the waypoints are followed.
    p->transform()->SetPosition({0, 2, 0});
    ExpectNear(p->EvaluatePosition(12, PathUnits::Distance), {10, 2, 2});
    p->waypoints.push_back({{10, 0, 10}, 0});
    // The length was already asked for above, so this fails if an old result outlives an edit to
    // the waypoints.
    EXPECT_NEAR(p->PathLength(), 20.0f, 1e-4f);
}

TEST_F(Dolly, SmoothPathRunsThroughItsWaypointsAndFacesAlongItself) {
    DollyPath* p = Track(true);
    p->waypoints[1].roll = 30;
    // With no unit given the position is in path units, so whole numbers land on the waypoints
    // themselves.
    ExpectNear(p->EvaluatePosition(1), {10, 0, 0});
    ExpectNear(p->EvaluatePosition(2), {10, 0, 5});
    EXPECT_GT(p->PathLength(), 14.0f);  // a curve, close to the corner's 15
    const engine::Quaternion q = p->EvaluateOrientation(0.5f);
    ExpectNear(q * engine::Vec3::forward, p->EvaluateTangent(0.5f));
    // Roll turns the up axis about the direction of travel.
    const Vector3 up = p->EvaluateOrientation(1) * engine::Vec3::up;
    // The path is level, so the tilt of its up axis from the world's is just the roll of waypoint
    // 1.
    EXPECT_NEAR(engine::Angle(up, engine::Vec3::up), 30.0f, 0.5f);
}

TEST_F(Dolly, LoopedPathWraps) {
    DollyPath* p = Track(false, true);
    // Looping adds a third segment, from the last waypoint back to the first.
    EXPECT_FLOAT_EQ(p->MaxPos(), 3.0f);
    const float length = p->PathLength();
    // The closing leg runs from (10, 0, 5) to the origin: the root of 100 + 25, about 11.18, for a
    // total near 26.18.
    EXPECT_NEAR(length, 15.0f + std::sqrt(125.0f), 1e-3f);
    // One full lap is dropped, leaving distance 12.
    ExpectNear(p->EvaluatePosition(length + 12, PathUnits::Distance), {10, 0, 2});
    EXPECT_NEAR(p->Standardize(length + 1, PathUnits::Distance), 1.0f, 1e-3f);
}

TEST_F(Dolly, CartMovesBySpeedAndStopsAtTheEndsOfAnOpenPath) {
    DollyPath* p = Track();
    auto* cart = GameObject::Create("Move")->AddComponent<DollyCart>();
    cart->transform()->SetEulerAngles({0, 45, 0});
    cart->path = p;
    cart->speed = 4;
    h.StepFrames(60);
    // Sixty frames are one second, so speed 4 moves the cart 4 along.
    EXPECT_NEAR(cart->position, 4.0f, 1e-3f);
    ExpectNear(cart->transform()->position(), {4, 0, 0});
    EXPECT_NEAR(cart->transform()->eulerAngles().y, 45.0f, 1e-3f);  // not turned by the path
    // Unchecked, five more seconds would bring the position to 24; it stops at 15.
    h.StepSeconds(5);
    EXPECT_FLOAT_EQ(cart->position, p->PathLength());  // the end, exactly: "arrived"
    ExpectNear(cart->transform()->position(), {10, 0, 5});
    // One frame at this speed is about -16.7, more than the whole length, so a single step must be
    // held at 0.
    cart->speed = -1000;
    h.StepFrames(1);
    EXPECT_FLOAT_EQ(cart->position, 0.0f);

    cart->turnAlongPath = true;
    cart->speed = 0;
    cart->position = 12;
    h.StepFrames(1);
    // Distance 12 lies on the second leg, which runs along +Z.
    ExpectNear(cart->transform()->forward(), {0, 0, 1});

    // Without a path it stays put.
    cart->path = nullptr;
    cart->speed = 4;
    h.StepFrames(10);
    ExpectNear(cart->transform()->position(), {10, 0, 2});
}

TEST_F(Dolly, ShortPathsHaveNoLength) {
    auto* p = GameObject::Create("Path")->AddComponent<DollyPath>();
    p->transform()->SetPosition({1, 2, 3});
    EXPECT_FLOAT_EQ(p->PathLength(), 0.0f);
    // With no waypoints any position gives the path object's own place.
    ExpectNear(p->EvaluatePosition(5, PathUnits::Distance), {1, 2, 3});
    p->waypoints = {{{1, 0, 0}, 0}};
    auto* cart = GameObject::Create("Move")->AddComponent<DollyCart>();
    cart->path = p;
    cart->speed = 3;
    h.StepFrames(5);
    // A single waypoint still has length 0, so the cart's position is held at 0 whatever its
    // speed.
    EXPECT_FLOAT_EQ(cart->position, 0.0f);
    // The waypoint is local to the path object: (1, 2, 3) + (1, 0, 0).
    ExpectNear(cart->transform()->position(), {2, 2, 3});
}

TEST_F(Dolly, TrackAndCartLoadFromPrefabFields) {
    // The cart names its path by object name, and the first waypoint leaves out its roll, which
    // must not count as an error.
    auto prefab = engine::Prefab::FromJson(engine::Json::parse(R"({"name": "Enemy", "children": [
        {"name": "Path", "components": [{"type": "DollyPath", "smooth": false,
          "waypoints": [{"position": [0, 0, 0]}, {"position": [0, 0, 8], "roll": 5}]}]},
        {"name": "Move", "components": [{"type": "DollyCart", "path": "Path", "speed": 2,
          "positionUnits": 1}]}]})"),
                                           "enemy.json", "enemy");
    ASSERT_TRUE(prefab);
    EXPECT_EQ(prefab->errors(), 0);
    GameObject* copy = engine::Instantiate(*prefab);
    auto* cart = copy->transform()->Find("Move")->GetComponent<DollyCart>();
    ASSERT_TRUE(cart->path);
    // The reference must lead to the Path inside this copy.
    EXPECT_EQ(cart->path->gameObject(), copy->transform()->Find("Path")->gameObject());
    h.StepFrames(60);
    // One second at speed 2 covers 2 of the 8 units, so the loaded speed counts in distance.
    ExpectNear(cart->transform()->position(), {0, 0, 2});
}

}  // namespace
