/*
 * Runs panels through PanelManager's opening, masking, closing and back-key paths on a loaded
 * UICanva prefab, steps the clock, and reads back transforms, alphas and whether objects still
 * live. Each Ui brings a new harness and scene and empties the static TestPanel journal, so the
 * rows of a table start alike. A panel's animation is started by Create or ClosePanel and moves on
 * only while the harness steps; its callback reports the end. Objects that a test expects to be
 * destroyed are watched through Ref handles, which turn false instead of dangling.
 */
#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "src/config/config_manager.h"
#include "src/ui/panel_manager.h"
#include "tests/src/ui/ui_test_panel.h"

namespace {

using namespace engine;
using game::Ease;
using game::PanelManager;
using uitest::TestPanel;

// The harness is the first member, so it is up before the constructor body runs and goes down
// last. The raw pointers belong to the scene and are valid only while this Ui lives.
struct Ui {
    engine::testing::Harness h{uitest::UiOptions()};
    GameObject* root = nullptr;
    Transform* canvas = nullptr;
    GameObject* mask = nullptr;
    Ui() {
        h.NewScene();
        game::ConfigManager::Reset();  // this folder's string table, whatever ran before
        root = h.Instantiate("UI/Prefabs/UICanva");
        canvas = h.Find("UICanva/Canvas")->transform();
        mask = root->transform()->FindDeep("ScreenMask")->gameObject();
        h.StepFrames(1);
        // The journal is one static vector for the whole process; entries from an earlier test
        // would break the comparison of the full list.
        TestPanel::Journal().clear();
    }
    // The empty argument is the callback that runs during creation; done is the one that runs when
    // the opening animation has ended. Linear easing keeps positions halfway through a move easy
    // to predict.
    TestPanel* Open(PanelManager::OpenType type, float duration, ED_1Param<TestPanel*> done = {}) {
        return PanelManager::Instance()->Create<TestPanel>("UI/Prefabs/TestPanel", canvas, {}, type,
                                                           duration, Ease::Linear, done);
    }
};

TEST(PanelManager, CreateRunsTheCallbackBetweenTheTwoHooksAndLocalisesTexts) {
    Ui ui;
    // Created before the panel, so the sibling checks can show that a new panel goes behind no
    // existing child but becomes the last one.
    GameObject* other = GameObject::Create("other", ui.canvas);
    TestPanel* p = PanelManager::Instance()->Create<TestPanel>(
        "UI/Prefabs/TestPanel", ui.canvas,
        [](TestPanel*) { TestPanel::Journal().push_back("callback"); });
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->gameObject()->name(), "UI/Prefabs/TestPanel");
    EXPECT_EQ(p->transform()->GetSiblingIndex(), ui.canvas->childCount() - 1);
    EXPECT_LT(other->transform()->GetSiblingIndex(), p->transform()->GetSiblingIndex());
    // SuperOnStart is journalled by the time a frame has run. Comparing the whole vector also
    // proves that each hook and the callback ran exactly once.
    ui.h.StepFrames(1);
    EXPECT_EQ(TestPanel::Journal(),
              (std::vector<std::string>{"SuperOnAwake", "callback", "SuperOnStart"}));
    EXPECT_TRUE(p->mCanvasGroup);
    EXPECT_TRUE(p->mCutScreen);
    EXPECT_NEAR(p->CanvasHeight(), 1920.0f, 1e-3f);

    Transform* t = p->transform();
    EXPECT_EQ(t->Find("@title")->gameObject()->GetComponent<Text>()->text, "Hello\nWorld");
    EXPECT_EQ(t->Find("@nokey")->gameObject()->GetComponent<Text>()->text, "kept");
    const std::string pair = t->Find("hidden/@pair")->gameObject()->GetComponent<Text>()->text;
    // Either word is accepted, so the test doesn't depend on which one was picked.
    EXPECT_TRUE(pair == "left" || pair == "right") << pair;
    auto sprite = t->Find("hidden/@icon")->gameObject()->GetComponent<Image>()->sprite;
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->name, "btn_reward_on");
}

TEST(PanelManager, MaskTimesAreNotAddedTheLongestPendingOneWins) {
    Ui ui;
    auto* pm = PanelManager::Instance();
    pm->ShowScreenMaskTime(0.3f);
    EXPECT_TRUE(ui.mask->activeSelf());
    ui.h.StepSeconds(0.1f);
    // After 0.1 s the first request has 0.2 s left, so 1.0 s is longer and takes over: the mask
    // now ends 0.1 + 1.0 = 1.1 s after the first call. The checks at 1.0 s and 1.2 s lie on both
    // sides of that.
    pm->ShowScreenMaskTime(1.0f);
    pm->ShowScreenMaskTime(0.2f);  // smaller: ignored
    ui.h.StepSeconds(0.9f);
    EXPECT_TRUE(ui.mask->activeSelf());  // 1.0 s after the first call
    ui.h.StepSeconds(0.2f);
    EXPECT_FALSE(ui.mask->activeSelf());  // 1.2 s: over (not 1.3 s as if added)
    EXPECT_FALSE(pm->maskRunning());

    pm->ShowScreenMaskTime(0.0f);  // shown, and hidden on the first step, which runs at once
    EXPECT_FALSE(ui.mask->activeSelf());
    EXPECT_FALSE(pm->maskRunning());

    // Time scale 0 stops the count-down (it runs on the game clock).
    pm->ShowScreenMaskTime(0.2f);
    // One second at scale 0 uses up none of the 0.2 s. Once the scale is 1 again, the 0.5 s step
    // is more than enough to finish it.
    Time::SetTimeScale(0.0f);
    ui.h.StepSeconds(1.0f);
    EXPECT_TRUE(ui.mask->activeSelf());
    Time::SetTimeScale(1.0f);
    ui.h.StepSeconds(0.5f);
    EXPECT_FALSE(ui.mask->activeSelf());
}

TEST(PanelManager, OpenAnimationsStartWhereTheyShouldAndReportTheirEnd) {
    // Each row holds the state expected straight after Create, before a step. The moves start one
    // canvas height (1920) above or below the resting place, the fade starts at alpha 0, and the
    // popup starts 10 % too large and shrinks.
    struct Case {
        PanelManager::OpenType type;
        Vector3 startPos;
        float startAlpha;
        float startScale;
    } cases[] = {
        {PanelManager::OpenType::MoveInForUp, {0, 1920, 0}, 1, 1},
        {PanelManager::OpenType::MoveInForDown, {0, -1920, 0}, 1, 1},
        {PanelManager::OpenType::FadeIn, {0, 0, 0}, 0, 1},
        {PanelManager::OpenType::Popup, {0, 0, 0}, 1, 1.1f},
    };
    for (const auto& c : cases) {
        Ui ui;
        int ended = 0;
        TestPanel* p = ui.Open(c.type, 0.5f, [&](TestPanel*) { ++ended; });
        const int label = static_cast<int>(c.type);
        // These must be read before any step, since the animation changes them from then on.
        EXPECT_NEAR(p->transform()->localPosition().y, c.startPos.y, 1e-3f) << label;
        EXPECT_NEAR(p->mCanvasGroup->alpha, c.startAlpha, 1e-5f) << label;
        EXPECT_NEAR(p->transform()->localScale().x, c.startScale, 1e-5f) << label;
        // 0.1 s more than the 0.5 s duration, so the end state and the single end callback are
        // both due.
        ui.h.StepSeconds(0.6f);
        EXPECT_EQ(ended, 1) << label;
        EXPECT_NEAR(p->transform()->localPosition().y, 0, 1e-3f) << label;
        EXPECT_NEAR(p->mCanvasGroup->alpha, 1, 1e-5f) << label;
        EXPECT_NEAR(p->transform()->localScale().x, 1, 1e-5f) << label;
    }
}

TEST(PanelManager, FadeInRunsOnRealTimeAndCutScreenClearsAndHides) {
    Ui ui;
    // Set before opening, so a fade on the game clock would stay at alpha 0 and fail the check
    // below.
    Time::SetTimeScale(0.0f);
    TestPanel* p = ui.Open(PanelManager::OpenType::FadeIn, 0.3f);
    ui.h.StepSeconds(0.4f);
    EXPECT_NEAR(p->mCanvasGroup->alpha, 1, 1e-5f);
    Time::SetTimeScale(1.0f);

    TestPanel* q = ui.Open(PanelManager::OpenType::CutScreen, 0.3f);
    CanvasGroup* cut = q->mCutScreen.Get();
    ASSERT_NE(cut, nullptr);
    EXPECT_TRUE(cut->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(cut->alpha, 1);
    ui.h.StepSeconds(0.45f);  // the delay is replaced by the duration: still opaque-ish
    EXPECT_GT(cut->alpha, 0.1f);
    // This check falls 0.45 + 0.3 = 0.75 s after the opening, when the cut screen must be not just
    // clear but inactive.
    ui.h.StepSeconds(0.3f);
    EXPECT_FALSE(cut->gameObject()->activeSelf());
}

TEST(PanelManager, ANewAnimationKillsTheRunningOneWithTheSameId) {
    Ui ui;
    TestPanel* p = ui.Open(PanelManager::OpenType::MoveInForUp, 1.0f);
    ui.h.StepSeconds(0.5f);
    // Halfway through a linear 1.0 s move from 1920 the panel is near 960, so the 100 below only
    // makes sure that it is still well under way.
    const float y = p->transform()->localPosition().y;
    EXPECT_GT(y, 100.0f);
    p->FadeIn<TestPanel>(0.2f, Ease::Linear);
    // Long enough for the old move to have reached 0 had it gone on, so an unchanged y proves that
    // it was killed rather than slowed.
    ui.h.StepSeconds(1.0f);
    EXPECT_NEAR(p->transform()->localPosition().y, y, 1e-3f);  // the move stopped where it was
}

TEST(PanelManager, CloseTypesTurnInputOffCallBackAndDestroy) {
    struct Case {
        PanelManager::CloseType type;
        float endY;
    } cases[] = {
        {PanelManager::CloseType::None, 0},
        {PanelManager::CloseType::FadeOutAndDestroy, 0},
        {PanelManager::CloseType::MoveOutToUpAndDestroy, 1920},
        {PanelManager::CloseType::MoveOutToDownAndDestroy, -1920},
        {PanelManager::CloseType::BlankCutScreenDestroy, 0},
    };
    for (const auto& c : cases) {
        Ui ui;
        // Opened without an animation, so nothing from the opening can mix with the closing
        // movement.
        TestPanel* p = ui.Open(PanelManager::OpenType::None, 0);
        Ref<GameObject> go(p->gameObject());
        // No row ends at -1, so a callback that never runs can't pass for one that ran at the
        // right place.
        float yAtCallback = -1;
        int calls = 0;
        PanelManager::Instance()->ClosePanel(
            p, c.type,
            [&] {
                ++calls;
                // The position is read inside the callback because the object must still exist
                // there: the callback has to come before the destruction, and after the movement
                // has reached its end.
                yAtCallback = go->transform()->localPosition().y;
            },
            0.3f);
        const int label = static_cast<int>(c.type);
        // Input must be off as soon as ClosePanel returns, not when the animation ends; otherwise
        // the panel could still be pressed while it leaves.
        if (c.type != PanelManager::CloseType::None) {
            EXPECT_FALSE(p->mCanvasGroup->blocksRaycasts) << label;
        }
        ui.h.StepSeconds(0.4f);
        EXPECT_FALSE(go) << label;
        // For None only the destruction is checked; the table makes no demand on its callback or
        // input state.
        if (c.type == PanelManager::CloseType::None) continue;
        EXPECT_EQ(calls, 1) << label;
        EXPECT_NEAR(yAtCallback, c.endY, 1e-3f) << label;
        if (c.type == PanelManager::CloseType::BlankCutScreenDestroy) {
            // The cut screen sits under the canvas, not under the panel, so it can be looked up
            // after the panel is gone.
            auto* cut = ui.h.Find("UICanva/Canvas/CutScreen")->GetComponent<CanvasGroup>();
            EXPECT_TRUE(cut->gameObject()->activeSelf());  // stays opaque for the next opening
            EXPECT_FLOAT_EQ(cut->alpha, 1);
        }
    }
}

TEST(Singleton, ADestroyedInstanceAnswersNoneAndCreatesNothing) {
    Ui ui;
    PanelManager* pm = PanelManager::Instance();
    ASSERT_NE(pm, nullptr);
    EXPECT_EQ(pm->gameObject()->name(), "(singleton) PanelManager");
    EXPECT_EQ(PanelManager::Instance(), pm);
    Destroy(pm->gameObject());
    // The destruction is given a frame to take effect before the instance is asked for again.
    ui.h.StepFrames(1);
    EXPECT_EQ(PanelManager::Instance(), nullptr);
    // A null answer alone would not rule out that the call above made a new manager; the count
    // does.
    EXPECT_EQ(FindObjectsOfType<PanelManager>(true).size(), 0u);
}

}  // namespace

namespace {

// The back key closes only the top panel, only when it allows it, only outside a
// transition, and one panel per press.
TEST(PanelManager, BackKeyClosesTheTopPanelWhereItAllows) {
    // The allow flags go in and the alive flags come out. In the second row the lower panel would
    // allow closing, so its survival shows that the key doesn't fall through to it.
    struct Case {
        const char* name;
        bool lowerAllows, topAllows;
        bool transition;
        bool lowerAlive, topAlive;
    };
    const Case cases[] = {
        {"top allows", true, true, false, true, false},
        {"top refuses, the lower one is not reached", true, false, false, true, true},
        {"a transition runs", true, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ui ui;
        TestPanel* lower = ui.Open(PanelManager::OpenType::None, 0.0f);
        TestPanel* top = ui.Open(PanelManager::OpenType::None, 0.0f);
        lower->b_CloseOnBack = c.lowerAllows;
        top->b_CloseOnBack = c.topAllows;
        // Lets both openings settle, so that only the mask requested below can stand for a running
        // transition.
        ui.h.StepSeconds(0.2f);
        // At 5 s the mask outlasts the 0.5 s stepped after the key press, so the press is handled
        // entirely under it.
        if (c.transition) PanelManager::Instance()->ShowScreenMaskTime(5.0f);
        Ref<TestPanel> lowerRef(lower), topRef(top);
        ui.h.PressKey("escape");
        ui.h.StepSeconds(0.5f);
        EXPECT_EQ(static_cast<bool>(lowerRef), c.lowerAlive);
        EXPECT_EQ(static_cast<bool>(topRef), c.topAlive);
    }
    // Two presses close two panels, the top one first.
    Ui ui;
    TestPanel* lower = ui.Open(PanelManager::OpenType::None, 0.0f);
    TestPanel* top = ui.Open(PanelManager::OpenType::None, 0.0f);
    // With both panels willing to close, only the rule of one panel per press keeps the lower one
    // alive after the first press.
    lower->b_CloseOnBack = top->b_CloseOnBack = true;
    Ref<TestPanel> lowerRef(lower), topRef(top);
    ui.h.StepSeconds(0.2f);
    ui.h.PressKey("escape");
    ui.h.StepSeconds(0.5f);
    EXPECT_TRUE(lowerRef);
    EXPECT_FALSE(topRef);
    ui.h.PressKey("escape");
    ui.h.StepSeconds(0.5f);
    EXPECT_FALSE(lowerRef);
}

}  // namespace
