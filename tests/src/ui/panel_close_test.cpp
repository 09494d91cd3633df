// A panel closed through its animator whose close animation is missing still closes
// (and says so) instead of staying up over the next screen.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/testing/harness.h"
#include "src/ui/panel_manager.h"
#include "tests/src/ui/ui_test_panel.h"

namespace {

using namespace engine;
using game::PanelManager;

TEST(PanelClose, AMissingCloseAnimationClosesAtOnceAndLogs) {
    struct Case {
        const char* what;
        const char* controller;  // none: no animator at all
    };
    const Case cases[] = {{"no animator", nullptr},
                          {"a controller without a close clip", "UI/Animation/PopupTipsPanel"}};
    for (const Case& c : cases) {
        engine::testing::Harness h;
        h.NewScene();
        h.Instantiate("UI/Prefabs/UICanva");
        auto* go = GameObject::Create("Panel", h.Find("UICanva/Canvas")->transform());
        go->SetActive(false);
        if (c.controller) {
            auto* a = go->AddComponent<Animator>();
            a->SetController(c.controller);
        }
        auto* panel = go->AddComponent<uitest::TestPanel>();
        go->SetActive(true);
        h.StepFrames(1);
        int closed = 0;
        PanelManager::Instance()->ClosePanel(panel, PanelManager::CloseType::Animator,
                                             [&] { ++closed; });
        h.StepFrames(1);
        EXPECT_FALSE(Alive(go)) << c.what;
        EXPECT_EQ(closed, 1) << c.what;
        EXPECT_TRUE(h.log().Contains(LogLevel::Warning, "closes at once")) << c.what;
    }
}

}  // namespace
