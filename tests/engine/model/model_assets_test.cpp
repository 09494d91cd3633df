// The models the game ships, read through the importer.
#include <gtest/gtest.h>

#include "engine/core/resources.h"
#include "engine/model/model.h"
#include "engine/render/renderer.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/testing/harness.h"

using engine::Model;

namespace {

TEST(ShippedModels, TheHumanoidHasTheNodesAndClipsCodeUses) {
    // The harness is set up before anything is loaded and lives until the end, since its log is
    // checked last.
    engine::testing::Harness h;
    auto model = engine::Resources::Load<Model>("Entities/Models/ch_humanoid");
    ASSERT_TRUE(model);
    const engine::Transform* root = model->root()->transform();
    for (const char* name :
         {"root",        "hips",        "spine",      "chest",        "neck",        "head",
          "head_point",  "shoulder_L",  "shoulder_R", "upper_arm_L",  "upper_arm_R", "lower_arm_L",
          "lower_arm_R", "hand_L",      "hand_R",     "weapon_point", "upper_leg_L", "upper_leg_R",
          "lower_leg_L", "lower_leg_R", "foot_L",     "foot_R"})
        EXPECT_TRUE(root->FindDeep(name)) << name;
    // Being a child of the right hand, the weapon point follows that hand through every clip.
    EXPECT_EQ(root->FindDeep("weapon_point")->parent(), root->FindDeep("hand_R"));
    for (const char* clip : {"idle", "walk", "shoot", "die"})
        EXPECT_TRUE(model->FindClip(clip)) << clip;
    // Walking has to repeat for as long as the figure moves, while dying must play once and not
    // start over.
    EXPECT_TRUE(model->FindClip("walk")->loop());
    EXPECT_FALSE(model->FindClip("die")->loop());
    auto* skin = model->root()->GetComponentInChildren<engine::SkinnedMeshRenderer>(true);
    ASSERT_TRUE(skin);
    // A lower bound, so bones may be added to the model without touching this test.
    EXPECT_GE(skin->bones.size(), 20u);
    // Skinning pairs bones and bind poses by index, so the two lists must be equally long.
    EXPECT_EQ(skin->sharedMesh->bindposes().size(), skin->bones.size());

    // Facing our forward (+Z) with the right hand on our right (+X), head up.
    const engine::Vector3 head = root->FindDeep("head_point")->position();
    const engine::Vector3 hips = root->FindDeep("hips")->position();
    EXPECT_GT(head.y, hips.y + 0.5f);
    EXPECT_GT(root->FindDeep("hand_R")->position().x, 0.1f);
    EXPECT_LT(root->FindDeep("hand_L")->position().x, -0.1f);
    const auto& v = skin->sharedMesh->vertices();
    // Starts far below any real coordinate: if no vertex lies in the band of face height, the
    // check fails instead of passing by accident.
    float nose = -1e9f;
    for (const auto& p : v)
        if (p.y > 1.6f && p.y < 1.7f) nose = std::max(nose, p.z);
    // A model imported back to front would have the flatter back of the head here.
    EXPECT_GT(nose, 0.12f);  // the face sticks out toward +Z
    EXPECT_FALSE(h.log().Contains(engine::LogLevel::Error, ""));
}

TEST(ShippedModels, TheCrateIsARigidMesh) {
    engine::testing::Harness h;
    auto model = engine::Resources::Load<Model>("Entities/Models/prop_crate");
    ASSERT_TRUE(model);
    auto* r = model->root()->GetComponentInChildren<engine::MeshRenderer>(true);
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->materials.empty());
    // The crate has no joints, so it must come through the plain mesh path and never get a skinned
    // renderer.
    EXPECT_FALSE(model->root()->GetComponentInChildren<engine::SkinnedMeshRenderer>(true));
}

}  // namespace
