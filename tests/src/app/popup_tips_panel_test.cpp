/*
 * Shows two tips half a second apart and follows the result in virtual time until it is gone. The
 * second call leaves a single panel with the new text and colour and starts the one-second wait
 * afresh; then the fade plays and its end destroys the panel. A call after that has to make a new
 * one.
 */
#include <gtest/gtest.h>

#include "engine/testing/harness.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "src/app/popup_tips_panel.h"

namespace {

using namespace engine;
using game::PopupTipsPanel;

TEST(PopupTipsPanel, TwoTipsInARowShowTheSecondTextAndFadeOneSecondAfterIt) {
    engine::testing::Harness h;
    h.NewScene();
    h.Instantiate("UI/Prefabs/UICanva");
    h.StepFrames(1);
    PopupTipsPanel::PopupTips("first");
    h.StepSeconds(0.5f);
    PopupTipsPanel::PopupTips("second", Color::Red());
    PopupTipsPanel* tip = PopupTipsPanel::mPopupTipsPanel();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->transform()->parent(), h.Find("UICanva/Canvas_Top")->transform());
    EXPECT_EQ(FindObjectsOfType<PopupTipsPanel>().size(), 1u);
    auto* text = tip->transform()->Find("Text")->gameObject()->GetComponent<Text>();
    EXPECT_EQ(text->text, "second");
    EXPECT_EQ(text->color, Color::Red());
    // This reference turns false when the object is destroyed, so it can still be asked after the
    // fade, when the plain pointer can't.
    Ref<GameObject> go(tip->gameObject());
    h.StepSeconds(0.9f);  // 1.4 s after the first call: the first wait would have ended
    ASSERT_TRUE(go);
    EXPECT_EQ(tip->mAnimator->currentStateName(), "NoState");
    EXPECT_FLOAT_EQ(tip->GetComponent<CanvasGroup>()->alpha, 1.0f);
    // Now 1.2 s after the second call: its wait is over and the fade is playing.
    h.StepSeconds(0.3f);
    EXPECT_EQ(tip->mAnimator->currentStateName(), "outtips");
    h.StepSeconds(0.6f);  // the fade's end event destroys it
    EXPECT_FALSE(go);
    EXPECT_EQ(PopupTipsPanel::mPopupTipsPanel(), nullptr);
    PopupTipsPanel::PopupTips("again");  // a later tip makes a new one
    EXPECT_NE(PopupTipsPanel::mPopupTipsPanel(), nullptr);
}

}  // namespace
