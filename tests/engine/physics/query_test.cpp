/*
 * Fires rays, sphere and capsule sweeps and sphere overlaps at colliders set at known spots, then
 * compares the hits by name, distance, point and normal. The fixture lays three boxes along the z
 * axis for each test, and tests that need other shapes place them clear of that row or filter it
 * out by layer mask. The test bodies query straight after building or changing objects, without
 * stepping a frame, so a new collider, trigger flag or layer has to count at once. Only the debug
 * drawing test steps, to close the frame that its casts belong to.
 */
#include <algorithm>
#include <set>

#include "tests/engine/physics/physics_fixture.h"

using engine::Collider;
using engine::LayerMask;
using engine::Physics;
using engine::QueryTriggerInteraction;
using engine::RaycastHit;
using engine::Rigidbody;
using engine::Vector3;
using phystest::Ball;
using phystest::Box;
using phystest::Make;
using phystest::PhysicsTest;

namespace {

// Keeps the order and any duplicates of the hits, so comparing the result with a vector also
// checks the sorting and that no collider comes twice.
std::vector<std::string> Names(const std::vector<RaycastHit>& hits) {
    std::vector<std::string> out;
    for (const auto& h : hits)
        out.push_back(h.gameObject()->name());
    return out;
}

// Drops order and duplicates, for sweeps where several hits tie at distance 0 and their order
// among themselves is not under test.
std::set<std::string> NameSet(const std::vector<RaycastHit>& hits) {
    auto v = Names(hits);
    return {v.begin(), v.end()};
}

class QueryTest : public PhysicsTest {
  protected:
    // With centres at z 5, 10 and 15 and a size of 1, the faces towards the origin lie at 4.5, 9.5
    // and 14.5, which are the distances expected below. Each box has a layer of its own, so a mask
    // can pick out any of them.
    QueryTest() {
        // A row of unit boxes along +z on different layers.
        Box("near", {0, 0, 5}, {1, 1, 1}, false, 8);
        Box("mid", {0, 0, 10}, {1, 1, 1}, false, 17);
        Box("far", {0, 0, 15}, {1, 1, 1}, false, 18);
    }
};

TEST_F(QueryTest, RaycastFindsTheNearestColliderOnTheMaskedLayers) {
    struct Case {
        uint32_t mask;
        // Measured to the surface, not the centre: 9.6 reaches "mid", whose face is at 9.5 though
        // its centre is at 10, while 4.0 ends before the face of "near" at 4.5.
        float maxDistance;
        const char* expected;  // nullptr: no hit
        float distance;
    } cases[] = {
        {engine::Layers::kAllLayers, Physics::kInfinity, "near", 4.5f},
        {LayerMask::Of({17, 18}), Physics::kInfinity, "mid", 9.5f},
        {LayerMask::Of({18}), Physics::kInfinity, "far", 14.5f},
        {LayerMask::Of({3}), Physics::kInfinity, nullptr, 0},
        {engine::Layers::kAllLayers, 4.0f, nullptr, 0},  // too short
        {LayerMask::Of({17}), 9.6f, "mid", 9.5f},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        // The direction has length 2 on purpose. Distances must still come out in world units, so
        // "near" is at 4.5 and not at 2.25.
        const bool found = Physics::Raycast({0, 0, 0}, {0, 0, 2}, hit, c.maxDistance, c.mask);
        ASSERT_EQ(found, c.expected != nullptr) << c.mask;
        if (!found) continue;
        EXPECT_EQ(hit.gameObject()->name(), c.expected);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        // The ray starts at the origin and runs along z, so the z of the hit point equals the
        // distance.
        EXPECT_NEAR(hit.point.z, c.distance, 1e-3f);
        EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4f);
    }
    // The "Ignore Raycast" layer is skipped unless asked for.
    Box("ignored", {0, 0, 2}, {1, 1, 1}, false, engine::Layers::kIgnoreRaycast);
    RaycastHit hit;
    // The new box spans z 1.5 to 2.5, in front of "near", so a hit on "near" shows that the
    // default mask let the ray through it.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.gameObject()->name(), "near");
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, Physics::kInfinity,
                                 engine::Layers::kAllLayers));
    EXPECT_EQ(hit.gameObject()->name(), "ignored");
}

TEST_F(QueryTest, RaycastAllReturnsEveryColliderOnceNearestFirst) {
    // Cast backwards from z = 20, so the expected order is the reverse of the order of creation
    // and can only come from sorting by distance. The far sides are at 15.5 for "far" and 5.5 for
    // "near", which gives 4.5 and 14.5.
    auto hits = Physics::RaycastAll({0, 0, 20}, {0, 0, -1});
    EXPECT_EQ(Names(hits), (std::vector<std::string>{"far", "mid", "near"}));
    EXPECT_NEAR(hits[0].distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hits[2].distance, 14.5f, 1e-3f);
    EXPECT_NEAR(hits[0].normal.z, 1.0f, 1e-4f);
    // Two filters act together: the mask leaves out "mid", and the length of 12 stops before "far"
    // at 14.5.
    EXPECT_EQ(Names(Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 12.0f, LayerMask::Of({8, 18}))),
              std::vector<std::string>{"near"});
    EXPECT_TRUE(Physics::RaycastAll({0, 5, 0}, {0, 0, 1}).empty());
    EXPECT_TRUE(Physics::RaycastAll({0, 0, 0}, {0, 0, 0}).empty());  // no direction
}

TEST_F(QueryTest, TriggersAreSeenAsAsked) {
    // Sits in front of "near", so the first object hit tells whether triggers were counted.
    auto* zone = Box("zone", {0, 0, 2}, {1, 1, 1}, false);
    zone->GetComponent<Collider>()->SetIsTrigger(true);
    struct Case {
        bool global;
        // UseGlobal follows the global flag. Collide and Ignore override it, which is why their
        // rows set the flag to the opposite.
        QueryTriggerInteraction q;
        const char* first;
    } cases[] = {
        {true, QueryTriggerInteraction::UseGlobal, "zone"},
        {false, QueryTriggerInteraction::UseGlobal, "near"},
        {false, QueryTriggerInteraction::Collide, "zone"},
        {true, QueryTriggerInteraction::Ignore, "near"},
    };
    for (const Case& c : cases) {
        Physics::SetQueriesHitTriggers(c.global);
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, Physics::kInfinity,
                                     engine::Layers::kAllLayers, c.q));
        EXPECT_EQ(hit.gameObject()->name(), c.first);
        // The sweep reaches no further than z 3.2, short of "near" at 4.5, so the zone is the only
        // possible hit and the count is 1 or 0.
        EXPECT_EQ(Names(Physics::SphereCastAll({0, 0, 0}, 0.2f, {0, 0, 1}, 3.0f,
                                               engine::Layers::kAllLayers, c.q))
                      .size(),
                  std::string(c.first) == "zone" ? 1u : 0u);
    }
}

TEST_F(QueryTest, SphereSweepFromInsideACrowdReportsEveryoneWithinItsRadius) {
    // Around a blast at the origin (the row of boxes stays out of reach).
    struct Member {
        const char* name;
        Vector3 at;
        bool hit;
        bool atStart;
    } crowd[] = {
        {"touching", {0, 0, 0}, true, true},       {"inside", {2, 0.5f, -1}, true, true},
        {"edge", {-4.4f, 0, 0}, true, true},       {"outside", {-4.7f, -0.1f, -1}, false, false},
        {"overhead", {0, 12, -0.5f}, true, false},  // on the sweep
        {"aside", {7, 12, -1}, false, false},       // beside it
        {"behind", {0, -8, -1}, false, false},
    };
    // Each ball has radius 0.1, so it touches the start sphere when its centre is within 4.6 of
    // (0, 0, -1). "edge" is about 4.51 away and counts, "outside" is about 4.70 away and does not.
    for (const Member& m : crowd)
        Ball(m.name, m.at, 0.1f, false, 17);
    // "mid" is on layer 17 too. Its distance from the sweep keeps it out of the result, not the
    // mask.
    auto hits = Physics::SphereCastAll({0, 0, -1}, 4.5f, {0, 1, 0}, Physics::kInfinity,
                                       LayerMask::Of({17}));
    std::set<std::string> expected;
    for (const Member& m : crowd)
        if (m.hit) expected.insert(m.name);
    EXPECT_EQ(NameSet(hits), expected);
    for (const auto& hit : hits) {
        const Member& m = *std::find_if(std::begin(crowd), std::end(crowd), [&](const Member& x) {
            return hit.gameObject()->name() == x.name;
        });
        if (m.atStart) {
            // A collider already touched at the start has no moment of impact. It is reported at
            // distance 0 with a normal straight against the sweep, and with a point on the
            // collider itself.
            EXPECT_EQ(hit.distance, 0.0f) << m.name;
            EXPECT_EQ(hit.normal, Vector3(0, -1, 0)) << m.name;
            EXPECT_LT(engine::Distance(hit.point, m.at), 0.11f) << m.name;  // on the member
        } else {
            // "overhead" is met when the centre of the sweep is still about 4.6 below it, so after
            // some 7.4 units.
            EXPECT_GT(hit.distance, 6.0f) << m.name;
        }
    }
    EXPECT_EQ(hits.back().gameObject()->name(), "overhead");
    // Nearest first: start overlaps lead.
    EXPECT_EQ(hits.front().distance, 0.0f);

    RaycastHit first;
    ASSERT_TRUE(
        Physics::SphereCast({0, 8, -0.5f}, 0.5f, {0, 1, 0}, first, 10.0f, LayerMask::Of({17})));
    EXPECT_EQ(first.gameObject()->name(), "overhead");
    // The gap between the centres less both radii, 0.5 for the sweep and 0.1 for the ball: 3.4.
    EXPECT_NEAR(first.distance, 12.0f - 8.0f - 0.6f, 0.02f);
    EXPECT_NEAR(first.normal.y, -1.0f, 0.02f);
}

TEST_F(QueryTest, CapsuleCastAllReportsStartOverlapsAndSweepHits) {
    // The capsule below spans x -0.5 to 0.5 and y -0.5 to 2.5. This box lies inside that from the
    // start, "ahead" is in its path, and "above" begins at y 4.5, over its top.
    Box("overlapping", {0, 1.5f, -3}, {1, 1, 1}, false, 9);
    Box("ahead", {5, 1, -3}, {1, 1, 1}, false, 9);
    Box("above", {5, 5, -3}, {1, 1, 1}, false, 9);
    Box("other layer", {8, 1, -3}, {1, 1, 1}, false, 10);
    const Vector3 a(0, 0, -3), b(0, 2, -3);
    auto hits = Physics::CapsuleCastAll(a, b, 0.5f, {1, 0, 0}, 20.0f, LayerMask::Of({9}));
    ASSERT_EQ(Names(hits), (std::vector<std::string>{"overlapping", "ahead"}));
    EXPECT_EQ(hits[0].distance, 0.0f);
    EXPECT_NEAR(hits[1].distance, 4.0f, 0.02f);  // face at 4.5 less the radius
    EXPECT_NEAR(hits[1].point.x, 4.5f, 0.02f);
    EXPECT_NEAR(hits[1].normal.x, -1.0f, 0.02f);
    // Adding layer 10 brings in "other layer" behind "ahead", so a sweep goes on past its first
    // hit.
    EXPECT_EQ(
        Names(Physics::CapsuleCastAll(a, b, 0.5f, {1, 0, 0}, 20.0f, LayerMask::Of({9, 10}))).size(),
        3u);
    // Zero length: only what it starts in.
    EXPECT_EQ(Names(Physics::CapsuleCastAll(a, b, 0.5f, {1, 0, 0}, 0.0f, LayerMask::Of({9}))),
              std::vector<std::string>{"overlapping"});
}

TEST_F(QueryTest, OverlapSphereListsCollidersTouchingIt) {
    // The sphere sits midway between "near", which ends at 5.5, and "mid", which begins at 9.5.
    // Both are 2.0 away, so a radius of 2.1 touches both and 1.9 touches neither.
    auto found = Physics::OverlapSphere({0, 0, 7.5f}, 2.1f);
    std::set<std::string> names;
    for (Collider* c : found)
        names.insert(c->gameObject()->name());
    EXPECT_EQ(names, (std::set<std::string>{"near", "mid"}));
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 7.5f}, 2.1f, LayerMask::Of({17})).size(), 1u);
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 7.5f}, 1.9f).empty());
}

TEST_F(QueryTest, HitsOnACompoundNameTheChildCollider) {
    auto* root = Make("tank", {20, 0, 0});
    // The one body is on the root while the colliders are on its children. A hit therefore has to
    // name the child as its object and the root's body as its rigidbody.
    root->AddComponent<Rigidbody>()->SetIsKinematic(true);
    auto* hull = Make("hull", {20, 0, 0}, 0, root->transform());
    hull->AddComponent<engine::BoxCollider>()->SetSize({2, 1, 2});
    auto* turret = Make("turret", {20, 1, 0}, 0, root->transform());
    turret->AddComponent<engine::SphereCollider>()->SetRadius(0.4f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({20, 5, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.gameObject(), turret);
    EXPECT_EQ(hit.rigidbody(), root->GetComponent<Rigidbody>());
    // The top of the turret is at y 1.4, so the ray from y 5 travels 3.6.
    EXPECT_NEAR(hit.distance, 3.6f, 1e-3f);
    // About 0.94 to the side of the turret's centre, past its radius of 0.4 but still over the
    // hull, which reaches 1 each way.
    ASSERT_TRUE(Physics::Raycast({20.8f, 5, 0.5f}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.gameObject(), hull);
    auto swept = Physics::SphereCastAll({20, 5, 0}, 0.1f, {0, -1, 0}, 10.0f);
    EXPECT_EQ(Names(swept), (std::vector<std::string>{"turret", "hull"}));
    auto touching = Physics::OverlapSphere({20, 1, 0}, 0.1f);
    ASSERT_EQ(touching.size(), 1u);
    EXPECT_EQ(touching[0]->gameObject(), turret);
    // Layers of the children count one by one.
    turret->SetLayer(12);
    // With the turret masked out, the ray has to go on to the hull below it. A filter applied to
    // the body as a whole would give a different answer.
    ASSERT_TRUE(Physics::Raycast({20, 5, 0}, {0, -1, 0}, hit, 10.0f, ~LayerMask::Of({12})));
    EXPECT_EQ(hit.gameObject(), hull);
}

TEST_F(QueryTest, MeshesAreHitFromTheirFrontOnly) {
    // The order of the indices makes both triangles face up, which the tests below depend on.
    Make("floor", {0, -2, 0})
        ->AddComponent<engine::MeshCollider>()
        ->SetMesh({{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}}, {0, 2, 1, 0, 3, 2});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({1, 3, 1}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.gameObject()->name(), "floor");
    EXPECT_NEAR(hit.distance, 5.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    // From below, the floor is 4 away and within the length of 5, so only its facing explains the
    // miss.
    EXPECT_FALSE(Physics::Raycast({1, -6, 1}, {0, 1, 0}, 5.0f));
    auto hits = Physics::SphereCastAll({1, 3, 1}, 0.5f, {0, -1, 0}, 10.0f);
    ASSERT_EQ(Names(hits), std::vector<std::string>{"floor"});
    // The drop from y 3 to the floor at -2 is 5, less the radius of 0.5.
    EXPECT_NEAR(hits[0].distance, 4.5f, 0.02f);
}

TEST_F(QueryTest, CastsAreRecordedForDebugDrawing) {
    // Has to come before the casts that are to be recorded.
    physics().SetRecordCasts(true);
    Physics::Raycast({0, 0, 0}, {0, 0, 1});
    Physics::SphereCastAll({0, 0, 0}, 1.0f, {0, 0, 1}, 3.0f);
    std::vector<engine::PhysicsDebugLine> lines;
    // Collected before the frame ends, so the lines include the casts made just now.
    physics().CollectDebugLines(lines);
    EXPECT_GE(lines.size(), 3u * 12u + 1u + 2u * 48u);  // three boxes, a ray, two balls
    // Ending the frame makes its casts available as those of the last frame, in the order they
    // were made.
    h.StepFrames(1);
    ASSERT_EQ(physics().lastFrameCasts().size(), 2u);
    // A plain ray counts one hit, though three boxes stand in line. The sphere cast after it ends
    // at z 4, short of "near", and is recorded all the same.
    EXPECT_EQ(physics().lastFrameCasts()[0].hits, 1);
    EXPECT_EQ(physics().lastFrameCasts()[1].kind, engine::PhysicsCastKind::Sphere);
}

}  // namespace
