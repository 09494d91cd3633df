/*
 * Checks how colliders turn into shapes in the physics world, alone, as parts of a body, as
 * triggers and as meshes. Each test builds objects through the fixture's helpers, steps the
 * harness, then compares resting heights, ray distances or log lines with values worked out from
 * the geometry. Heights get a tolerance of 0.03, because a resting body may sink or hover
 * slightly. A frame is one 0.02 s step, so StepSeconds(3.0f) runs 150 of them.
 */
#include "tests/engine/physics/physics_fixture.h"

using engine::BoxCollider;
using engine::CapsuleCollider;
using engine::Collider;
using engine::GameObject;
using engine::MeshCollider;
using engine::Rigidbody;
using engine::SphereCollider;
using engine::Vector3;
using phystest::Ball;
using phystest::BodyOf;
using phystest::Box;
using phystest::Ground;
using phystest::Make;
using phystest::PhysicsTest;

namespace {

using ColliderTest = PhysicsTest;

// Drops every shape from a height of 3 and checks where its origin settles, which is the distance
// from the origin down to the shape's lowest point.
TEST_F(ColliderTest, ShapesComeToRestOnTheGroundAtTheirSize) {
    struct Case {
        const char* name;
        std::function<void(GameObject*)> build;
        float restY;  // height of the object's origin at rest
    } cases[] = {
        {"box",
         [](GameObject* g) {
             // Half of the 0.4 height lies below the origin, hence a rest height of 0.2.
             g->AddComponent<BoxCollider>()->SetSize({1, 0.4f, 1});
         },
         0.2f},
        {"sphere", [](GameObject* g) { g->AddComponent<SphereCollider>()->SetRadius(0.3f); }, 0.3f},
        {"capsule upright",
         [](GameObject* g) {
             auto* c = g->AddComponent<CapsuleCollider>();
             c->SetRadius(0.3f);
             // The height includes both round ends, so the origin rests at 2.0 / 2 = 1.0 and not
             // at 1.0 plus the radius.
             c->SetHeight(2.0f);
         },
         1.0f},
        {"capsule lying",
         [](GameObject* g) {
             auto* c = g->AddComponent<CapsuleCollider>();
             c->SetRadius(0.3f);
             // Direction 0 lays the capsule along X, so only its radius of 0.3 separates the
             // origin from the ground.
             c->SetDirection(0);
         },
         0.3f},
        {"scaled box",
         [](GameObject* g) {
             // A box of default size 1 scaled by 2 is 2 high, which puts its origin at 1.0.
             g->transform()->SetLocalScale({2, 2, 2});
             g->AddComponent<BoxCollider>();
         },
         1.0f},
        {"box above its origin",
         [](GameObject* g) {
             // Raising the centre by half the default height puts the bottom face level with the
             // origin, so the origin itself comes down to 0.
             g->AddComponent<BoxCollider>()->SetCenter({0, 0.5f, 0});
         },
         0.0f},
    };
    Ground();
    std::vector<GameObject*> objects;
    float x = -20.0f;
    for (const Case& c : cases) {
        GameObject* g = Make(c.name, {x, 3, 0});
        // Five units between neighbours keep the shapes from touching; they run from x = -20 to 5,
        // well inside the ground slab, which reaches 50 each way.
        x += 5.0f;
        c.build(g);
        // Without frozen rotation the upright capsule could topple and come to rest at 0.3 instead
        // of 1.0.
        g->AddComponent<Rigidbody>()->SetFreezeRotation(true);
        objects.push_back(g);
    }
    h.StepSeconds(3.0f);
    for (size_t i = 0; i < objects.size(); ++i)
        EXPECT_NEAR(objects[i]->transform()->position().y, cases[i].restY, 0.03f) << cases[i].name;
}

// The body sits on a root that has no collider of its own; the colliders of its children become
// parts of that one body.
TEST_F(ColliderTest, CollidersOnChildrenMakeOneCompoundBody) {
    Ground();
    auto* root = Make("dumbbell", {0, 2, 0});
    auto* body = root->AddComponent<Rigidbody>();
    // Make takes world positions even for a child, so both spheres start level with the root, one
    // unit to each side.
    auto* left = Make("left", {-1, 2, 0}, 0, root->transform());
    auto* right = Make("right", {1, 2, 0}, 0, root->transform());
    left->AddComponent<SphereCollider>()->SetRadius(0.25f);
    right->AddComponent<SphereCollider>()->SetRadius(0.25f);
    h.StepSeconds(3.0f);
    // Rests on both spheres, level, and the children ride along.
    EXPECT_NEAR(root->transform()->position().y, 0.25f, 0.03f);
    EXPECT_NEAR(left->transform()->position().y, 0.25f, 0.03f);
    EXPECT_NEAR(right->transform()->position().y, 0.25f, 0.03f);
    // The spheres are fixed to the same body, so their spacing stays at 2 far more exactly than
    // the resting height is held.
    EXPECT_NEAR(right->transform()->position().x - left->transform()->position().x, 2.0f, 1e-3f);
    EXPECT_EQ(left->GetComponent<Collider>()->attachedRigidbody(), body);

    // The centre of mass sits among the colliders, by volume.
    auto* lopsided = Make("lopsided", {0, 10, 20});
    auto* rb = lopsided->AddComponent<Rigidbody>();
    // Without gravity the body stays where it is, so the step cannot shift the positions compared
    // below.
    rb->SetUseGravity(false);
    Make("weight", {2, 10, 20}, 0, lopsided->transform())->AddComponent<BoxCollider>();
    h.StepFrames(1);
    // The only collider is at x = 2, so the centre of mass is there too, while the object's own
    // origin has to stay at 0.
    EXPECT_NEAR(rb->worldCenterOfMass().x, 2.0f, 1e-4f);
    EXPECT_NEAR(lopsided->transform()->position().x, 0.0f, 1e-4f);
}

// A solid zone would stop the ball at 0.5 + 0.5 = 1.0. With the trigger flag it falls freely for 2
// s, about 19.6 units, far below -5.
TEST_F(ColliderTest, TriggersBlockNothing) {
    auto* zone = Box("zone", {0, 0, 0}, {4, 1, 4}, false);
    zone->GetComponent<Collider>()->SetIsTrigger(true);
    auto* ball = Ball("ball", {0, 3, 0}, 0.5f, true);
    h.StepSeconds(2.0f);
    EXPECT_LT(ball->transform()->position().y, -5.0f);
}

// Switches the floor off under a crate that has come to rest, so losing its support must also set
// a still body moving again.
TEST_F(ColliderTest, CollidersTurnOnAndOffAtRunTime) {
    GameObject* ground = Ground();
    auto* crate = Box("crate", {0, 0.5f, 0}, {1, 1, 1}, true);
    h.StepSeconds(1.0f);
    EXPECT_NEAR(crate->transform()->position().y, 0.5f, 0.03f);
    Collider* floor = ground->GetComponent<Collider>();
    floor->SetEnabled(false);
    EXPECT_FALSE(floor->inWorld());
    // One second of free fall is about 4.9 units, which takes the crate from 0.5 well past -1.
    h.StepSeconds(1.0f);
    EXPECT_LT(crate->transform()->position().y, -1.0f);
    floor->SetEnabled(true);
    // A new crate is used because the first has already dropped below the floor; this one proves
    // that the re-enabled floor holds again.
    auto* second = Box("second", {5, 2, 0}, {1, 1, 1}, true);
    h.StepSeconds(2.0f);
    EXPECT_NEAR(second->transform()->position().y, 0.5f, 0.03f);
    // Switching the object off does the same.
    ground->SetActive(false);
    h.StepSeconds(1.0f);
    EXPECT_LT(second->transform()->position().y, -1.0f);
}

// Looks up the owner again after each change: first the outer body, then the inner one once it
// exists, then none when both are disabled.
TEST_F(ColliderTest, ACollidersBodyIsTheNearestEnabledOneAbove) {
    auto* root = Make("root", {0, 0, 0});
    auto* outer = root->AddComponent<Rigidbody>();
    // Both bodies are kinematic so that gravity cannot move the hierarchy.
    outer->SetIsKinematic(true);
    auto* mid = Make("mid", {0, 0, 0}, 0, root->transform());
    auto* leaf = Make("leaf", {0, 0, 0}, 0, mid->transform());
    auto* c = leaf->AddComponent<BoxCollider>();
    EXPECT_EQ(c->attachedRigidbody(), outer);
    auto* inner = mid->AddComponent<Rigidbody>();
    inner->SetIsKinematic(true);
    EXPECT_EQ(c->attachedRigidbody(), inner);
    inner->SetEnabled(false);
    outer->SetEnabled(false);
    EXPECT_EQ(c->attachedRigidbody(), nullptr);
    // Without a body it is static level geometry, still in the world.
    h.StepFrames(1);
    engine::RaycastHit hit;
    ASSERT_TRUE(engine::Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider, c);
    EXPECT_EQ(hit.rigidbody(), nullptr);
}

// The ground is a flat square of 20 by 20 made of two triangles, with no thickness to catch a body
// that gets through.
TEST_F(ColliderTest, TriangleMeshGroundHoldsBodies) {
    auto* ground = Make("terrain", {0, 0, 0});
    // Both triangles are wound so that their normals point up, towards the falling bodies.
    ground->AddComponent<MeshCollider>()->SetMesh(
        {{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}}, {0, 2, 1, 0, 3, 2});
    auto* ball = Ball("ball", {0, 3, 0}, 0.5f, true);
    auto* crate = Box("crate", {3, 3, 3}, {1, 1, 1}, true);
    h.StepSeconds(3.0f);
    EXPECT_NEAR(ball->transform()->position().y, 0.5f, 0.03f);
    EXPECT_NEAR(crate->transform()->position().y, 0.5f, 0.03f);
}

// Bad input costs only the bad part: a triangle with an invalid index is dropped and counted in
// the error, and a collider without a mesh is reported while the rest of the world goes on.
TEST_F(ColliderTest, BadMeshesAreReportedAndSkipped) {
    auto* g = Make("broken", {0, 0, 0});
    // Index 7 is out of range for three vertices, so the first triangle goes and the second, 0 2
    // 1, stays. The ray at (0.2, 0.2) passes through that one.
    g->AddComponent<MeshCollider>()->SetMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 7, 0, 2, 1});
    auto* empty = Make("empty", {0, 0, 0});
    empty->AddComponent<MeshCollider>();
    h.StepFrames(1);
    EXPECT_TRUE(h.log().Contains(engine::LogLevel::Error, "\"broken\": 1 triangles name vertices"));
    EXPECT_TRUE(h.log().Contains(engine::LogLevel::Error, "\"empty\": the mesh has no triangles"));
    EXPECT_TRUE(
        engine::Physics::Raycast({0.2f, 1, 0.2f}, {0, -1, 0}, 5.0f));  // the good triangle remains
}

// The wall is 1 deep, so a ray from the origin meets it half a unit before its centre: 5 - 0.5 =
// 4.5, then 8 - 0.5 = 7.5 after the move.
TEST_F(ColliderTest, MovingOrScalingAStaticColliderMovesItsShape) {
    auto* wall = Box("wall", {0, 0, 5}, {1, 1, 1}, false);
    engine::RaycastHit hit;
    ASSERT_TRUE(engine::Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    wall->transform()->SetPosition({0, 0, 8});
    // No step runs between the move and the ray, so the new position has to be passed to the
    // physics world by hand.
    engine::Physics::SyncTransforms();
    ASSERT_TRUE(engine::Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 7.5f, 1e-3f);
    // A depth of 3 brings the near face to 8 - 1.5 = 6.5.
    wall->transform()->SetLocalScale({1, 1, 3});
    h.StepFrames(1);  // steps sync too
    ASSERT_TRUE(engine::Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 6.5f, 1e-3f);
}

}  // namespace
