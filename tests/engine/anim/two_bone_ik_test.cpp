/*
 * Checks a two-bone inverse kinematics constraint on a small arm built from scene objects. The
 * fixture builds the bone chain and wires it to the constraint; the tests then change the target,
 * hint, weight or bones, step the harness by whole frames and compare the resulting world
 * positions. The solve is part of the frame, so every check of a pose follows a StepFrames call.
 */
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/anim/two_bone_ik_constraint.h"
#include "engine/testing/harness.h"
#include "tests/engine/anim/anim_test_support.h"

using engine::GameObject;
using engine::TwoBoneIKConstraint;
using engine::Vector3;

namespace {

void ExpectNear(const Vector3& got, const Vector3& want, float tolerance = 1e-3f) {
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}

// shoulder (0,0,0) > elbow (1,0,0) > hand (2,0,0): two bones of length 1, straight
// along x; the constraint's own object is the target.
class ArmConstraint : public ::testing::Test {
  protected:
    ArmConstraint() {
        h.NewScene();
        body = GameObject::Create("body");
        shoulder = GameObject::Create("shoulder", body->transform())->transform();
        elbow = GameObject::Create("elbow", shoulder)->transform();
        elbow->SetLocalPosition({1, 0, 0});
        hand = GameObject::Create("hand", elbow)->transform();
        hand->SetLocalPosition({1, 0, 0});
        // The goal hangs from the body beside the shoulder, not below it, so turning the bones
        // during a solve does not drag the target along.
        auto* goal = GameObject::Create("arm_left", body->transform());
        ik = goal->AddComponent<TwoBoneIKConstraint>();
        ik->root = shoulder;
        ik->mid = elbow;
        ik->tip = hand;
    }
    engine::testing::Harness h;
    GameObject* body = nullptr;
    engine::Transform *shoulder = nullptr, *elbow = nullptr, *hand = nullptr;
    TwoBoneIKConstraint* ik = nullptr;
};

TEST_F(ArmConstraint, ReachesTheTargetAtFullWeightAndBendsTowardTheHint) {
    // The target is sqrt(2), about 1.414, from the shoulder. With two bones of length 1, the elbow
    // can then sit at (0,1,0) or (1,0,0) in the xy plane, and the hint decides which.
    ik->transform()->SetPosition({1, 1, 0});
    ik->transform()->SetEulerAngles({0, 0, 30});
    auto* hint = GameObject::Create("hint", body->transform())->transform();
    hint->SetPosition({-1, 2, 0});
    ik->hint = hint;
    h.StepFrames(1);
    ExpectNear(hand->position(), {1, 1, 0});
    ExpectNear(elbow->position(), {0, 1, 0});  // the bend on the hint's side
    EXPECT_NEAR(engine::QuatAngle(hand->rotation(), ik->transform()->rotation()), 0.0f, 0.1f);

    // This hint is the first one mirrored across the line from shoulder to target, so the elbow
    // must flip while the hand stays put.
    hint->SetPosition({2, -1, 0});
    h.StepFrames(1);
    ExpectNear(hand->position(), {1, 1, 0});
    ExpectNear(elbow->position(), {1, 0, 0});

    // Out of reach: the arm stretches straight toward the target.
    ik->transform()->SetPosition({0, 0, 5});
    // The target is 5 away but the bones reach only 1 + 1 = 2, so the hand stops at z = 2.
    h.StepFrames(1);
    ExpectNear(hand->position(), {0, 0, 2});
}

TEST_F(ArmConstraint, WeightZeroKeepsThePoseAndPartialWeightHoldsSteady) {
    auto* target = GameObject::Create("goal")->transform();
    target->SetPosition({1, 1, 0});
    // An explicit target takes the place of the constraint's own transform.
    ik->target = target;
    ik->weight = 0.0f;
    h.StepFrames(10);
    ExpectNear(hand->position(), {2, 0, 0});
    ExpectNear(elbow->position(), {1, 0, 0});

    ik->weight = 0.5f;
    h.StepFrames(1);
    const Vector3 once = hand->position();
    EXPECT_GT(once.y, 0.05f);
    EXPECT_GT(glm::length(once - Vector3(1, 1, 0)), 0.05f);  // between the two poses
    h.StepFrames(20);
    // Each frame has to blend from the pose the arm was given, not from the previous blended
    // result. Otherwise every step would close part of the remaining gap and the hand would drift
    // to (1,1,0).
    ExpectNear(hand->position(), once);  // no creeping toward the solve
    ik->weight = 0.0f;
    h.StepFrames(1);
    ExpectNear(hand->position(), {2, 0, 0});  // back to the pose it was given
}

TEST_F(ArmConstraint, RunsAfterTheAnimationOfTheFrame) {
    auto* a = body->AddComponent<engine::Animator>();
    // Both keys hold 45, so the elbow gets the same angle at any time in the clip. That pose alone
    // puts the hand 2 * cos(22.5 degrees), about 1.85, from the shoulder, while the target is 1.5
    // away. The hand can only match if the solve runs after the animator has written the elbow.
    a->SetController(animtest::Controller(R"({"clips": [{"name": "wave", "length": 1, "loop": true,
        "curves": [{"path": "shoulder/elbow", "property": "localEulerAngles.z", "keys": [[0, 45], [1, 45]]}]}],
      "states": [{"name": "Wave", "clip": "wave"}]})"));
    ik->transform()->SetPosition({0, 1.5f, 0});
    h.StepFrames(3);
    EXPECT_NEAR(glm::length(hand->position() - Vector3(0, 1.5f, 0)), 0.0f, 1e-3f);
    ik->weight = 0.0f;
    h.StepFrames(1);
    EXPECT_NEAR(elbow->localEulerAngles().z, 45.0f, 1e-2f);  // the clip's pose alone
}

TEST_F(ArmConstraint, MissingBonesAreReportedOnce) {
    ik->mid = nullptr;
    h.StepFrames(3);
    int warnings = 0;
    for (const auto& l : h.log().Lines())
        warnings += l.text.find("lacks its root, mid or tip") != std::string::npos;
    // Three frames ran with the bone missing, so a warning per frame would give 3. The arm is also
    // left in its given pose.
    EXPECT_EQ(warnings, 1);
    ExpectNear(hand->position(), {2, 0, 0});
}

}  // namespace
