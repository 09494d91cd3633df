/*
 * Puts the touch panel prefab into a scene, plays touches on it through the harness and checks
 * what it reports and where it leaves the aim. The fixture subscribes to four panel events and
 * stores the first argument of each call, so a test acts, steps frames and then reads the vectors
 * along with the panel's public fields. Aims are offsets from the screen centre divided by the
 * reach, with up negative. A finger moves the aim only after OpenSightFinish, while a drift set
 * with SetAdsorbTagert runs without it.
 */
#include "src/shooting/touch_panel.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/store/preferences.h"
#include "engine/testing/harness.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Vector2;

// The shipped touch panel on the touch canvas of the UI root, 540 x 960 pixels.
class TouchPanelTest : public ::testing::Test {
  protected:
    TouchPanelTest() {
        engine::Preferences::Close();
        h.NewScene();
        root = h.Instantiate("UI/Prefabs/UICanva");
        // The root prefab must already be in the scene, because the parent canvas is looked up by
        // its path inside it.
        GameObject* go =
            h.Instantiate("UI/Prefabs/TouchPanel", h.Find("UICanva/Canvas_Touch")->transform());
        panel = go->GetComponent<TouchPanel>();
        panel->ED_OnUpdatePointer.Add([this](Vector2 a, Vector2) { pointer.push_back(a); });
        panel->ED_OnUpdateRotation.Add([this](Vector2 a, Vector2) { rotation.push_back(a); });
        panel->ED_OnTouchDown.Add([this](Vector2 p, Vector2) { downs.push_back(p); });
        panel->ED_OnTouchUp.Add([this](Vector2 p, Vector2) { ups.push_back(p); });
        // The geometry test reads the panel without stepping again, so the screen centre and
        // bounds must be set by the end of this frame.
        h.StepFrames(1);
    }
    ~TouchPanelTest() override { engine::Preferences::Close(); }

    engine::testing::Harness h;
    GameObject* root = nullptr;
    TouchPanel* panel = nullptr;
    std::vector<Vector2> pointer, rotation, downs, ups;
};

TEST_F(TouchPanelTest, GeometryFollowsTheReachAroundTheScreenCentre) {
    EXPECT_EQ(panel->ScreenCenter, Vector2(270, 480));
    // Reach 0.6 of half the screen each way.
    EXPECT_NEAR(panel->MaxScreenSize.x, 270 - 162, 1e-3f);
    // The bounds are packed as left 108 in x, right 432 in y, top 768 in z and bottom 192 in w, so
    // y here is a horizontal limit.
    EXPECT_NEAR(panel->MaxScreenSize.y, 270 + 162, 1e-3f);
    EXPECT_NEAR(panel->MaxScreenSize.z, 480 + 288, 1e-3f);
    EXPECT_NEAR(panel->MaxScreenSize.w, 480 - 288, 1e-3f);
}

TEST_F(TouchPanelTest, DragMovesThePointerBySensitivityAndClampsToTheReach) {
    panel->OpenSightFinish();
    // The expected aim is travel times sensitivity over a reach of 162 x 288, with y negated. In
    // the fourth row -162 * 0.5 / 162 gives -0.5 and -288 * 0.5 / 288 gives 0.5 once negated. The
    // last row asks for 1200 pixels to the right and is held at 162.
    struct Case {
        float sensitivity;
        Vector2 travel;
        Vector2 angle;  // expected
    } cases[] = {
        {1.0f, {81, 0}, {0.5f, 0}},           // half the right reach
        {2.0f, {81, 0}, {1.0f, 0}},           // doubled: the edge
        {1.0f, {0, 144}, {0, -0.5f}},         // up is negative
        {0.5f, {-162, -288}, {-0.5f, 0.5f}},  // down-left, halved
        {3.0f, {400, 500}, {1.0f, -1.0f}},    // far past the corner: clamped
    };
    for (const Case& c : cases) {
        panel->f_sensitivity = c.sensitivity;
        // Cleared so that back() below belongs to this case and not to the one before.
        pointer.clear();
        h.Drag({100, 300}, Vector2(100, 300) + c.travel, 6);
        ASSERT_FALSE(pointer.empty());
        EXPECT_NEAR(pointer.back().x, c.angle.x, 1e-3f) << c.sensitivity;
        EXPECT_NEAR(pointer.back().y, c.angle.y, 1e-3f) << c.sensitivity;
        // The steps along the way must stay in range too, not just the last one.
        for (const Vector2& a : pointer) {
            EXPECT_LE(std::abs(a.x), 1.0f + 1e-5f);
            EXPECT_LE(std::abs(a.y), 1.0f + 1e-5f);
        }
        // Despite its name this is the current aim point, not the place where the finger landed.
        const Vector2 p = panel->StartScreenPoint;
        EXPECT_GE(p.x, panel->MaxScreenSize.x);
        EXPECT_LE(p.x, panel->MaxScreenSize.y);
        EXPECT_LE(p.y, panel->MaxScreenSize.z);
        EXPECT_GE(p.y, panel->MaxScreenSize.w);
    }
    // Every new touch starts from the centre.
    EXPECT_EQ(downs.size(), std::size(cases));
    // The event carries the aim point, not the finger's own position of (100, 300).
    for (const Vector2& d : downs)
        EXPECT_EQ(d, Vector2(270, 480));
    EXPECT_EQ(ups.size(), std::size(cases));
}

TEST_F(TouchPanelTest, TravelBeforeTheSightOpensIsDroppedWithoutAJump) {
    h.TouchDown({100, 300});
    h.StepFrames(1);
    h.TouchMove({200, 300});
    h.StepFrames(3);
    EXPECT_TRUE(pointer.empty());
    panel->OpenSightFinish();
    h.StepFrames(1);  // the finger stands still: no jump
    EXPECT_EQ(panel->StartScreenPoint, Vector2(270, 480));
    // Only these 27 pixels may count, giving 27 / 162 = 0.167. Had the earlier 100 been kept, the
    // aim would be 127 / 162 = 0.784.
    h.TouchMove({227, 300});
    h.StepFrames(1);
    ASSERT_FALSE(pointer.empty());
    EXPECT_NEAR(pointer.back().x, 27.0f / 162.0f, 1e-3f);
    h.TouchUp({227, 300});
    h.StepFrames(1);
}

TEST_F(TouchPanelTest, ATouchOnAnotherElementDoesNotAim) {
    GameObject* button = GameObject::Create("Fire");
    button->transform()->SetParent(h.Find("UICanva/Canvas")->transform(), false);
    button->AddComponent<engine::Image>();
    button->AddComponent<engine::Button>();
    // Centred on the screen, the button covers x 170 to 370 and y 380 to 580. The first drag stays
    // on it and the second, ending at x 160, stays clear of it.
    engine::RectTransformUtil::SetSize(button->transform(), {200, 200});
    h.StepFrames(1);
    panel->OpenSightFinish();
    h.Drag({270, 480}, {330, 480}, 4);  // on the button, over the panel
    EXPECT_TRUE(downs.empty());
    EXPECT_TRUE(pointer.empty());
    EXPECT_FALSE(panel->b_MoustDown);
    h.Drag({100, 200}, {160, 200}, 4);  // beside it
    EXPECT_EQ(downs.size(), 1u);
}

TEST_F(TouchPanelTest, ADriftReachesItsTargetEndsUnderHalfAPixelAndYieldsToATouch) {
    // The target is given as an aim and stored in pixels: 0.5 * 162 = 81 to the right, and -0.25
    // becomes 0.25 * 288 = 72 upwards.
    panel->SetAdsorbTagert({0.5f, -0.25f}, true);
    EXPECT_NEAR(panel->vec3_adsorb.x, 270 + 81, 1e-3f);
    EXPECT_NEAR(panel->vec3_adsorb.y, 480 + 72, 1e-3f);
    EXPECT_TRUE(h.StepUntil([&] { return !panel->b_adsorb; }, 5.0f));
    EXPECT_LT(glm::distance(panel->StartScreenPoint, panel->vec3_adsorb), 0.5f);
    ASSERT_FALSE(rotation.empty());
    // The drift may stop up to half a pixel short, about 0.003 of the reach across, so the
    // tolerance is wider than for a drag.
    EXPECT_NEAR(rotation.back().x, 0.5f, 0.01f);
    EXPECT_NEAR(rotation.back().y, -0.25f, 0.01f);
    const size_t steps = rotation.size();
    h.StepFrames(3);
    EXPECT_EQ(rotation.size(), steps);  // the last step was the last

    // A target beyond the reach is brought inside it, so the drift can end.
    panel->SetAdsorbTagert({4.0f, -9.0f}, false);
    EXPECT_NEAR(panel->vec3_adsorb.x, panel->MaxScreenSize.y, 1e-3f);
    EXPECT_NEAR(panel->vec3_adsorb.y, panel->MaxScreenSize.z, 1e-3f);
    EXPECT_TRUE(h.StepUntil([&] { return !panel->b_adsorb; }, 5.0f));

    // The aim now rests in the top right corner, so the way to the left edge is long enough for
    // the touch to land during the drift.
    panel->SetAdsorbTagert({-1.0f, 0.0f}, true);
    h.StepFrames(2);
    // The finger does not move and the sight was never opened, so the touch alone has to end the
    // drift.
    h.TouchDown({50, 50});
    h.StepFrames(2);
    EXPECT_FALSE(panel->b_adsorb);
    EXPECT_FALSE(panel->b_coerce_adsorb);
    const size_t after = rotation.size();
    h.StepFrames(2);
    EXPECT_EQ(rotation.size(), after);
    h.TouchUp({50, 50});
    h.StepFrames(1);
}

TEST_F(TouchPanelTest, AReleaseLostWithTheFocusCountsAsARelease) {
    h.TouchDown({100, 100});
    h.StepFrames(1);
    ASSERT_TRUE(panel->b_MoustDown);
    h.SetFocus(false);
    h.StepFrames(1);
    EXPECT_FALSE(panel->b_MoustDown);
    EXPECT_EQ(ups.size(), 1u);
    h.SetFocus(true);
    // And a finger the engine no longer holds, with no release seen: also up.
    panel->b_MoustDown = true;
    // The flag is set by hand and the input emptied, so the panel has to notice on its next frame
    // that no finger backs the flag.
    engine::Input::Reset();
    h.StepFrames(1);
    EXPECT_FALSE(panel->b_MoustDown);
    EXPECT_EQ(ups.size(), 2u);
}

TEST_F(TouchPanelTest, AResizeRecomputesTheGeometryKeepingTheAim) {
    panel->OpenSightFinish();
    h.Drag({100, 300}, {181, 300}, 3);  // aim 0.5 to the right
    // The aim is kept and the pixel point follows from it: the reach across grows from 162 to 324,
    // so 0.5 now lies 162 pixels from the centre instead of 81.
    engine::Input::SetScreenSize({1080, 1920});
    h.StepFrames(1);
    EXPECT_EQ(panel->ScreenCenter, Vector2(540, 960));
    EXPECT_NEAR(panel->MaxScreenSize.y, 540 + 324, 1e-3f);
    EXPECT_NEAR(panel->Angle.x, 0.5f, 1e-3f);
    EXPECT_NEAR(panel->StartScreenPoint.x, 540 + 162, 1e-3f);
}

TEST_F(TouchPanelTest, RecoilPushesThePointerUpOnlyWhileAFingerIsDown) {
    panel->OpenSightFinish();
    panel->DoJump(30);
    EXPECT_EQ(panel->StartScreenPoint, Vector2(270, 480));
    h.TouchDown({100, 100});
    h.StepFrames(1);
    panel->DoJump(30);
    // The jump is in pixels, 480 + 30, which is an aim of about -30 / 288 = -0.1.
    EXPECT_NEAR(panel->StartScreenPoint.y, 510, 1e-3f);
    EXPECT_LT(panel->Angle.y, 0.0f);
    // The reset reports the release itself while the finger is still held. The real release comes
    // after the count is checked, so the one entry in ups is the reset's.
    panel->ResetSights(true);
    EXPECT_EQ(ups.size(), 1u);
    EXPECT_EQ(panel->Angle, Vector2(0, 0));
    EXPECT_EQ(panel->StartScreenPoint, Vector2(270, 480));
    h.TouchUp({100, 100});
    h.StepFrames(1);
}

TEST_F(TouchPanelTest, SightsSwitchByTypeAndFadeWithTheirGroup) {
    // The order matters for the last row: None hides every sight object but leaves the animator of
    // the row before it, here Common.
    struct Case {
        SightType type;
        const char* shown;  // none for the scope sights
        engine::Animator* animator;
        float delay;
    } cases[] = {
        {SightType::Parabola, "Parabola", panel->an_sight_Parabola.Get(), 0},
        {SightType::Holographic, nullptr, panel->an_sight_Sniperscope.Get(), 0.3f},
        {SightType::Rectangle, "Rectangle", panel->an_sight_Rectangle.Get(), 0},
        {SightType::Sniperscope, nullptr, panel->an_sight_Sniperscope.Get(), 0.3f},
        {SightType::Throw, "Throw", panel->an_sight_Throw.Get(), 0},
        {SightType::Common, "Common", panel->an_sight_Common.Get(), 0},
        {SightType::None, nullptr, panel->an_sight_Common.Get(), 0},  // keeps the last
    };
    const char* names[] = {"Common", "Sniperscope", "Parabola", "Rectangle", "Throw"};
    for (const Case& c : cases) {
        panel->ChangeSight(c.type);
        // Without this, two null animators would compare equal and the next check would pass.
        ASSERT_NE(c.animator, nullptr);
        EXPECT_EQ(panel->an_Animator.Get(), c.animator);
        EXPECT_FLOAT_EQ(panel->delyTime, c.delay);
        for (const char* n : names) {
            const bool on = h.Find(std::string("UICanva/Canvas_Touch/TouchPanel/Group_Sight/") + n)
                                ->activeSelf();
            // The null test comes first because a std::string must not be built from a null
            // pointer.
            EXPECT_EQ(on, c.shown && std::string(c.shown) == n) << n;
        }
    }
    engine::CanvasGroup* g = panel->Group_Sight.Get();
    ASSERT_NE(g, nullptr);
    panel->ChangeSight(SightType::Sniperscope);
    panel->OpenSightFinish();
    EXPECT_TRUE(panel->b_CanDrag);
    h.StepSeconds(0.25f);
    EXPECT_FLOAT_EQ(g->alpha, 0.0f);  // the scope's delay
    // At 0.45 seconds in all, the 0.3 second delay is over and the fade has had 0.15 seconds to
    // finish.
    h.StepSeconds(0.2f);
    EXPECT_FLOAT_EQ(g->alpha, 1.0f);
    panel->CloseSightFinish();
    EXPECT_FALSE(panel->b_CanDrag);
    h.StepSeconds(0.15f);
    EXPECT_FLOAT_EQ(g->alpha, 0.0f);
    panel->OpenSightFinish();
    // Unlike closing, hiding leaves dragging enabled. The half second waited below is longer than
    // the delay and fade together, so a fade-in still pending would show.
    panel->HideSightFinish();
    EXPECT_TRUE(panel->b_CanDrag);
    h.StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(g->alpha, 0.0f);  // the pending fade-in went with it
}

TEST_F(TouchPanelTest, ShotAndRecoilReachTheSightsAnimator) {
    panel->ChangeSight(SightType::Common);
    engine::Animator* a = panel->an_Animator.Get();
    panel->DoShotJump(12);
    EXPECT_FLOAT_EQ(a->GetFloat("f_aim_jump"), 12);
    panel->ChangeSight(SightType::Sniperscope);  // its object is off: no spread
    panel->DoShotJump(20);
    // This is the scope's own animator, which never received the 12 given to the common sight.
    EXPECT_FLOAT_EQ(panel->an_Animator->GetFloat("f_aim_jump"), 0);
    // The hit marker checked below sits under the Common object, so that sight has to be active
    // again.
    panel->ChangeSight(SightType::Common);
    panel->DoHit();
    h.StepFrames(2);
    auto* hit = h.Find("UICanva/Canvas_Touch/TouchPanel/Group_Sight/Common/Hit")
                    ->GetComponent<engine::CanvasGroup>();
    EXPECT_GT(hit->alpha, 0.5f);  // the hit marker shows
    h.StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(hit->alpha, 0.0f);
    EXPECT_FALSE(h.log().Contains("unknown"));
}

TEST_F(TouchPanelTest, TheSightTurnsRedOnATargetAndWhiteOffIt) {
    auto color = [&] {
        return panel->an_sight_Common->gameObject()->GetComponent<engine::Image>()->color;
    };
    EXPECT_EQ(color(), TouchPanel::kSightColor);
    panel->SetSightOnTarget(true);
    EXPECT_EQ(color(), TouchPanel::kSightTargetColor);
    panel->SetSightOnTarget(false);
    EXPECT_EQ(color(), TouchPanel::kSightColor);
}

}  // namespace
}  // namespace game
