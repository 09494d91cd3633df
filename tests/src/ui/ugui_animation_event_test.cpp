/*
 * Follows animation events from the clips of a panel's controller back to the open and close
 * callbacks given to PanelManager. UGUIAnimationEvent places an event on a clip, and when playback
 * reaches it the callback stored under its key runs. Panels with the same controller share the
 * clips, so an event left behind would reach other panels too; the tests therefore count the
 * clip's events after firing and after destruction.
 */
#include <gtest/gtest.h>

#include "src/ui/panel_manager.h"
#include "tests/src/ui/ui_test_panel.h"

namespace {

using namespace engine;
using game::PanelManager;
using game::UGUIAnimationEvent;
using uitest::TestPanel;

struct Ui {
    engine::testing::Harness h{uitest::UiOptions()};
    Transform* canvas = nullptr;
    Ui() {
        h.NewScene();
        h.Instantiate("UI/Prefabs/UICanva");
        canvas = h.Find("UICanva/Canvas")->transform();
        h.StepFrames(1);
    }
    // With the Animator type the 1.0 is a share of the clip, not seconds: here the whole 0.5 s
    // clip.
    TestPanel* Animated(ED_1Param<TestPanel*> opened = {}) {
        return PanelManager::Instance()->Create<TestPanel>("UI/Prefabs/AnimatedPanel", canvas, {},
                                                           PanelManager::OpenType::Animator, 1.0f,
                                                           game::Ease::Linear, opened);
    }
};

TEST(UGUIAnimationEvent, OpenAndCloseByAnimationCallBackAtTheClipEndAndCleanTheSharedClip) {
    Ui ui;
    int opened = 0;
    TestPanel* p = ui.Animated([&](TestPanel*) { ++opened; });
    ASSERT_TRUE(p->mUGUIAnimationEvent);
    auto clip = p->mUGUIAnimationEvent->An_OverrideController->FindClip("open");
    ASSERT_TRUE(clip);
    // Create has already put the end event on the clip, before any playback.
    EXPECT_EQ(clip->events().size(), 1u);
    // The mask lasts the clip's length (0.5 s), which replaced the percent.
    EXPECT_NEAR(PanelManager::Instance()->screenMaskTime, 0.5f - 0.05f, 1e-4f);
    ui.h.StepSeconds(0.7f);
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(clip->events().empty());  // the event removes itself

    int closed = 0;
    Ref<GameObject> go(p->gameObject());
    PanelManager::Instance()->ClosePanel(
        p, PanelManager::CloseType::Animator, [&] { ++closed; }, 1.0f);
    ui.h.StepSeconds(0.6f);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(go);
}

TEST(UGUIAnimationEvent, AddedEventsLeaveTheSharedClipWhenTheComponentGoes) {
    Ui ui;
    TestPanel* a = ui.Animated();
    TestPanel* b = ui.Animated();
    auto* ev = a->mUGUIAnimationEvent.Get();
    auto clip = ev->An_OverrideController->FindClip("close");
    // The return value is the clip's length, 0.4 s, not the event's time: half of it puts k1 at
    // 0.2 s.
    EXPECT_FLOAT_EQ(
        ev->AddAnimatorEvent("close", "k1", {}, 0.5f, UGUIAnimationEvent::TimeAdd::Percent), 0.4f);
    ev->AddAnimatorEvent("close", "k2", {}, 0.1f, UGUIAnimationEvent::TimeAdd::Fixation);
    // LaterAdd counts from the clip's end, so -0.1 gives 0.4 - 0.1 = 0.3 s.
    b->mUGUIAnimationEvent->AddAnimatorEvent("close", "other", {}, -0.1f,
                                             UGUIAnimationEvent::TimeAdd::LaterAdd);
    ASSERT_EQ(clip->events().size(), 3u);
    // The events are ordered by time, not by when they were added: k2 at 0.1, k1 at 0.2, other at
    // 0.3.
    EXPECT_NEAR(clip->events()[0].time, 0.1f, 1e-5f);
    EXPECT_NEAR(clip->events()[1].time, 0.2f, 1e-5f);
    EXPECT_NEAR(clip->events()[2].time, 0.3f, 1e-5f);
    // By controller name: "TestPanel@spin".
    EXPECT_FLOAT_EQ(ev->AddAnimatorEventByControllerName("spin", "s", {}, 1,
                                                         UGUIAnimationEvent::TimeAdd::Percent),
                    0.2f);
    // Only the events that a's component added may go, on both clips; b's event on the shared clip
    // must survive.
    Destroy(a->gameObject());
    ui.h.StepFrames(1);
    ASSERT_EQ(clip->events().size(), 1u);
    EXPECT_EQ(clip->events()[0].text(), "other");
    EXPECT_TRUE(b->mUGUIAnimationEvent->An_OverrideController->FindClip("TestPanel@spin")
                    ->events()
                    .empty());
}

TEST(UGUIAnimationEvent, DoCallBackEventsRunsTheKeysInOrderSkippingUnknownOnes) {
    Ui ui;
    GameObject* g = GameObject::Create("g");
    auto* ev = g->AddComponent<UGUIAnimationEvent>();
    std::vector<std::string> seen;
    // Neither the unknown key nor sorting may disturb the run: the order follows the string, c
    // before a, with the missing key passed over.
    ev->SetCallBackEvent("c", [&] { seen.push_back("c"); });
    ev->SetCallBackEvent("a", [&] { seen.push_back("a"); });
    ev->DoCallBackEvents("c;missing;a");
    EXPECT_EQ(seen, (std::vector<std::string>{"c", "a"}));
    // Without an animation controller nothing is added.
    EXPECT_EQ(ev->AddAnimatorEvent("open", "x", {}, 1, UGUIAnimationEvent::TimeAdd::Percent), 0.0f);
    // After clearing, "a" is an unknown key too, so the list keeps its 2 entries.
    ev->ClearCallBackEvent();
    ev->DoCallBackEvent("a");
    EXPECT_EQ(seen.size(), 2u);
    // A panel without a controller opened by animation opens at once, and an animated
    // close has nothing to wait for: it closes at once rather than staying up.
    TestPanel* plain = PanelManager::Instance()->Create<TestPanel>(
        "UI/Prefabs/TestPanel", ui.canvas, {}, PanelManager::OpenType::Animator, 0.3f);
    // No clip means no end event, so a close that waited for one would never finish.
    PanelManager::Instance()->ClosePanel(plain, PanelManager::CloseType::Animator, {}, 0.3f);
    ui.h.StepSeconds(1.0f);
    EXPECT_FALSE(Alive(plain));
}

}  // namespace
