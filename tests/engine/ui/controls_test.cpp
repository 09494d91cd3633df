/*
 * Drives buttons, toggles, sliders and scroll views with simulated touches and checks their state,
 * their callbacks and what they show. Each test builds a fresh scene in a harness, adds controls
 * under a canvas, steps one frame before the first touch, and then presses, drags or taps.
 * Positions go through Screen, which takes canvas units measured from the centre, so they match
 * the offsets given to MakeImage and MakeRect. Raw touch calls are followed by a stepped frame
 * before their effect is checked, while results of Tap and Drag are read directly.
 */
#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "tests/common/ui_fixture.h"

namespace {

using namespace engine;
using uitest::MakeCanvas;
using uitest::MakeImage;
using uitest::MakeRect;
using uitest::Screen;

TEST(Button, ClicksOnlyWhenInteractableAndPressedTintShows) {
    engine::testing::Harness h;
    h.NewScene();
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* b = MakeImage("b", canvas->transform());
    auto* button = b->AddComponent<Button>();
    int clicks = 0;
    button->onClick.Add([&] { ++clicks; });
    h.StepFrames(1);
    // The press is held over a frame, because the pressed tint shows only between down and up; a
    // plain Tap would leave nothing to check.
    h.TouchDown(Screen({0, 0}));
    h.StepFrames(1);
    EXPECT_EQ(b->GetComponent<Image>()->tint, button->pressedColor);
    h.TouchUp(Screen({0, 0}));
    h.StepFrames(1);
    EXPECT_EQ(clicks, 1);
    auto* group = canvas->AddComponent<CanvasGroup>();
    group->interactable = false;  // a group above disables it
    h.Tap(Screen({0, 0}));
    EXPECT_EQ(clicks, 1);
    // The group is enabled again first, so that the button's own flag alone blocks the next tap.
    group->interactable = true;
    button->interactable = false;
    h.Tap(Screen({0, 0}));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(b->GetComponent<Image>()->tint, button->disabledColor);
}

TEST(ToggleGroup, ExclusiveWithOrWithoutSwitchingOff) {
    for (bool allowOff : {false, true}) {
        // A new harness for each setting keeps toggles and recorded changes of the first pass out
        // of the second.
        engine::testing::Harness h;
        h.NewScene();
        GameObject* canvas = MakeCanvas("Canvas");
        auto* group = canvas->AddComponent<ToggleGroup>();
        group->allowSwitchOff = allowOff;
        std::vector<Toggle*> toggles;
        std::vector<std::string> changes;
        for (int i = 0; i < 3; ++i) {
            // GCC 12 sees an overlap in string's operator+ on a temporary that cannot be
            // (its bug 105329): silenced for this statement only.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
            // The toggles sit at x = -300, 0 and 300, which are the points tapped below.
            GameObject* g =
                MakeImage("t" + std::to_string(i), canvas->transform(), {i * 300.0f - 300, 0});
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
            auto* t = g->AddComponent<Toggle>();
            t->SetGroup(group);
            // The index is captured by value because the callback runs after the loop variable is
            // gone; the list is shared by all three.
            t->onValueChanged.Add([&changes, i](bool on) {
                changes.push_back(std::to_string(i) + (on ? "+" : "-"));
            });
            toggles.push_back(t);
        }
        h.StepFrames(1);
        h.Tap(Screen({-300, 0}));
        h.Tap(Screen({0, 0}));
        EXPECT_FALSE(toggles[0]->isOn());
        EXPECT_TRUE(toggles[1]->isOn());
        // The old toggle reports going off before the new one reports going on, so listeners never
        // see two on at once.
        EXPECT_EQ(changes, (std::vector<std::string>{"0+", "0-", "1+"}));
        h.Tap(Screen({0, 0}));  // clicking the one that is on
        // Without allowSwitchOff the group keeps its last toggle on; with it, the same tap leaves
        // none on.
        EXPECT_EQ(toggles[1]->isOn(), !allowOff) << allowOff;
        EXPECT_EQ(group->AnyTogglesOn(), !allowOff);
    }
}

TEST(Slider, PressAndDragSetTheValueUnderThePointerWithinItsRange) {
    engine::testing::Harness h;
    h.NewScene();
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* s = MakeImage("slider", canvas->transform(), {0, 0}, {400, 40});
    GameObject* fill = MakeRect("fill", s->transform());
    RectTransformUtil::Stretch(fill->transform());
    auto* slider = s->AddComponent<Slider>();
    slider->fillRect = fill->transform();
    slider->minValue = 0;
    slider->maxValue = 10;
    slider->wholeNumbers = true;
    std::vector<float> seen;
    slider->onValueChanged.Add([&](float v) { seen.push_back(v); });
    h.StepFrames(1);
    // The slider spans -200 to 200, so x = 100 gives (100 + 200) / 400 = 0.75 of the range 0 to
    // 10.
    h.TouchDown(Screen({100, 0}));  // three quarters along
    h.StepFrames(1);
    EXPECT_FLOAT_EQ(slider->value(), 8);  // 7.5 rounds up
    // The fill's right anchor follows the rounded value, 8 / 10, and not the raw pointer position
    // of 0.75.
    EXPECT_NEAR(fill->transform()->rect()->anchorMax.x, 0.8f, 1e-5f);
    h.TouchMove(Screen({500, 0}));  // past the end
    h.StepFrames(1);
    h.TouchUp(Screen({500, 0}));
    h.StepFrames(1);
    EXPECT_FLOAT_EQ(slider->value(), 10);
    // A value set from code is clamped to minValue and reported like a drag. The list holds one
    // entry per change, so the release at 500, where the value was already 10, adds nothing.
    slider->SetValue(-4);
    EXPECT_EQ(seen, (std::vector<float>{8, 10, 0}));
}

struct ScrollSetup {
    GameObject* content;
    ScrollRect* scroll;
};

// Builds a 600-unit view over 1800 units of content that scrolls vertically only. The scene must
// exist before the call.
ScrollSetup MakeScroll(ScrollRect::MovementType type) {
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* view = MakeImage("view", canvas->transform(), {0, 0}, {600, 600});
    GameObject* content = MakeRect("content", view->transform(), {0, 0}, {600, 1800});
    // With anchor and pivot both at the top edge, an anchored y of 0 shows the top and 1800 - 600
    // = 1200 shows the bottom.
    content->transform()->rect()->anchorMin = content->transform()->rect()->anchorMax = {0.5f, 1};
    content->transform()->rect()->pivot = {0.5f, 1};
    auto* scroll = view->AddComponent<ScrollRect>();
    scroll->content = content->transform();
    scroll->horizontal = false;
    scroll->movementType = type;
    return {content, scroll};
}

TEST(ScrollRect, ElasticSpringsBackClampedStopsAndInertiaCarriesOn) {
    {
        engine::testing::Harness h;
        h.NewScene();
        auto s = MakeScroll(ScrollRect::MovementType::Elastic);
        h.StepFrames(1);
        EXPECT_FLOAT_EQ(s.scroll->verticalNormalizedPosition(), 1.0f);  // at the top
        h.Drag(Screen({0, 0}), Screen({0, -300}), 10);                  // pull down past the top
        // Read before any further frame, while the content is still held past its edge; the
        // following second lets it spring back.
        EXPECT_LT(RectTransformUtil::GetAnchoredPosition(s.content->transform()).y, -10.0f);
        h.StepSeconds(1.0f);
        EXPECT_NEAR(RectTransformUtil::GetAnchoredPosition(s.content->transform()).y, 0.0f, 0.5f);
    }
    {
        engine::testing::Harness h;
        h.NewScene();
        auto s = MakeScroll(ScrollRect::MovementType::Clamped);
        std::vector<Vector2> changes;
        s.scroll->onValueChanged.Add([&](Vector2 p) { changes.push_back(p); });
        h.StepFrames(1);
        h.Drag(Screen({0, 0}), Screen({0, -300}), 10);
        // The same pull that stretched the elastic view leaves the clamped one at its edge.
        EXPECT_NEAR(RectTransformUtil::GetAnchoredPosition(s.content->transform()).y, 0.0f, 1e-3f);
        h.Drag(Screen({0, -200}), Screen({0, 200}), 4);  // a flick up
        const float released = RectTransformUtil::GetAnchoredPosition(s.content->transform()).y;
        EXPECT_GT(released, 0.0f);
        h.StepFrames(10);
        const float later = RectTransformUtil::GetAnchoredPosition(s.content->transform()).y;
        EXPECT_GT(later, released);  // inertia
        h.StepSeconds(5.0f);
        // Inertia has carried the content to the end of its range, where clamping holds it at
        // 1200.
        EXPECT_NEAR(RectTransformUtil::GetAnchoredPosition(s.content->transform()).y, 1200.0f,
                    1e-2f);
        EXPECT_NEAR(s.scroll->verticalNormalizedPosition(), 0.0f, 1e-4f);
        ASSERT_FALSE(changes.empty());
        EXPECT_NEAR(changes.back().y, 0.0f, 1e-4f);
        // Normalized 0.5 is half of the 1200-unit range, and the content moves at once, without a
        // frame.
        s.scroll->SetVerticalNormalizedPosition(0.5f);
        EXPECT_NEAR(RectTransformUtil::GetAnchoredPosition(s.content->transform()).y, 600.0f,
                    1e-2f);
    }
}

}  // namespace
