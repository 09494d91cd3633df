/*
 * Runs the shortcut tweens for UI components and the camera to completion, then checks that
 * destroying a target ends its tween and that a null target starts none.
 */
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/testing/harness.h"
#include "engine/tween_targets/camera_tweens.h"
#include "engine/tween_targets/ui_tweens.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_group.h"

namespace tweens = engine::tweens;

namespace {

TEST(TargetTweens, ShortcutsReachTheirValuesAndStopWithTheirComponent) {
    engine::testing::HarnessOptions o;
    o.frameStep = 0.125f;
    engine::testing::Harness h(o);
    h.NewScene();
    auto* go = engine::GameObject::Create("ui");
    auto* group = go->AddComponent<engine::CanvasGroup>();
    auto* image = go->AddComponent<engine::Image>();
    auto* layout = engine::GameObject::Create("row")->AddComponent<engine::HorizontalLayoutGroup>();
    auto* camera = engine::GameObject::Create("cam")->AddComponent<engine::Camera>();
    group->alpha = 0.0f;
    tweens::Fade(group, 1.0f, 0.15f).SetDelay(0.1f);
    tweens::ColorTo(image, engine::Color::Red(), 0.25f);
    tweens::Spacing(layout, 10.0f, 0.3f);
    tweens::FieldOfView(camera, 40.0f, 0.5f);
    // Four frames of 0.125 s make exactly 0.5 s, the longest duration here. The delayed fade needs
    // 0.1 + 0.15 = 0.25 s, so every tween has landed on its exact end value.
    h.StepFrames(4);
    EXPECT_EQ(group->alpha, 1.0f);
    EXPECT_EQ(image->color, engine::Color::Red());
    EXPECT_EQ(layout->spacing, 10.0f);
    EXPECT_EQ(camera->fieldOfView, 40.0f);

    tweens::Fade(image, 0.0f, 1.0f);
    h.StepFrames(1);
    const float partway = image->color.a;
    EXPECT_LT(partway, 1.0f);
    engine::Destroy(image);
    // Only 0.625 s of the 1 s fade has passed by now, so the zero count comes from the destroyed
    // image, not from a finished tween.
    h.StepFrames(4);
    EXPECT_EQ(tweens::ActiveCount(), 0);
    EXPECT_FALSE(tweens::Fade(static_cast<engine::CanvasGroup*>(nullptr), 1, 1).IsActive());
}

}  // namespace
