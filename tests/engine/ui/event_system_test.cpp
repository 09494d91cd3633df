/*
 * Checks which objects a pointer hits and which events they then receive. The PointerCast tests
 * query EventSystem::RaycastAll directly and compare the ordered names of the hits, covering
 * canvas order, masks, groups and inactive objects. The PointerEvents tests send touches through
 * the harness instead, and mostly read the result from a log that Recorder components write to, so
 * the order of entries is the order of delivery. A scene needs one stepped frame after it is built
 * before it is queried or touched.
 */
#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/mask.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/ui_system.h"
#include "tests/common/ui_fixture.h"

namespace {

using namespace engine;
using uitest::MakeCanvas;
using uitest::MakeImage;
using uitest::MakeRect;
using uitest::Screen;

// Records every pointer event it gets.
class Recorder : public Behaviour,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IPointerEnterHandler,
                 public IPointerExitHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
  public:
    // Must be set before the first event arrives, since Note uses it unchecked. The vector belongs
    // to the test, and several recorders may share it.
    std::vector<std::string>* log = nullptr;
    // Prefixing the object's name, as in "b:down", tells apart the objects that write to one log.
    void Note(const char* what) { log->push_back(gameObject()->name() + ":" + what); }
    void OnPointerDown(PointerEventData&) override { Note("down"); }
    void OnPointerUp(PointerEventData&) override { Note("up"); }
    void OnPointerClick(PointerEventData&) override { Note("click"); }
    void OnPointerEnter(PointerEventData&) override { Note("enter"); }
    void OnPointerExit(PointerEventData&) override { Note("exit"); }
    void OnBeginDrag(PointerEventData&) override { Note("begin"); }
    void OnDrag(PointerEventData&) override { Note("drag"); }
    void OnEndDrag(PointerEventData&) override { Note("end"); }
};

// Keeps the order of the hits, because the tests check which object is on top as well as which are
// hit.
std::vector<std::string> Names(const std::vector<RaycastResult>& hits) {
    std::vector<std::string> out;
    for (const auto& h : hits)
        out.push_back(h.gameObject->name());
    return out;
}

TEST(PointerCast, TopCanvasFirstThenLastDrawnAndEveryHitOnRequest) {
    engine::testing::Harness h;
    h.NewScene();
    GameObject* top = MakeCanvas("Top", 10);  // made first, sorts above
    GameObject* main = MakeCanvas("Main", 0);
    MakeImage("back", main->transform());
    MakeImage("front", main->transform());
    MakeImage("popup", top->transform(), {0, 0}, {100, 100});
    GameObject* label = MakeImage("label", main->transform());
    label->GetComponent<Image>()->raycastTarget = false;  // not a pointer target
    h.StepFrames(1);

    auto* events = EventSystem::current();
    ASSERT_NE(events, nullptr);
    // The label was added last to the main canvas and would come before "front" if it were a
    // pointer target, so its absence shows that raycastTarget is respected.
    EXPECT_EQ(Names(events->RaycastAll(Screen({0, 0}))),
              (std::vector<std::string>{"popup", "front", "back"}));
    // Outside the small popup only the main canvas answers.
    EXPECT_EQ(Names(events->RaycastAll(Screen({80, 0}))),
              (std::vector<std::string>{"front", "back"}));
    // Images of the default size still cover x = 80 but do not reach 300.
    EXPECT_TRUE(events->RaycastAll(Screen({300, 0})).empty());
}

TEST(PointerCast, CanvasGroupsMasksAndInactiveObjectsLetTouchesThrough) {
    engine::testing::Harness h;
    h.NewScene();
    GameObject* canvas = MakeCanvas("Canvas");
    MakeImage("under", canvas->transform());
    GameObject* panel = MakeRect("panel", canvas->transform());
    MakeImage("over", panel->transform());
    auto* group = panel->AddComponent<CanvasGroup>();
    // The flag sits on the panel but applies to the image below it in the hierarchy.
    group->blocksRaycasts = false;
    GameObject* masked = MakeRect("masked", canvas->transform(), {0, 0}, {50, 50});
    masked->AddComponent<RectMask2D>();
    MakeImage("big", masked->transform(), {0, 0}, {400, 400});
    h.StepFrames(1);
    auto* events = EventSystem::current();
    // The mask clips "big" to 50 units; the group lets "over" through.
    EXPECT_EQ(Names(events->RaycastAll(Screen({0, 0}))),
              (std::vector<std::string>{"big", "under"}));
    // "big" itself reaches x = 200, but the 50-unit mask ends at 25, so a point at 60 misses it.
    EXPECT_EQ(Names(events->RaycastAll(Screen({60, 0}))), (std::vector<std::string>{"under"}));

    group->blocksRaycasts = true;
    auto* inner = panel->AddComponent<CanvasGroup>();  // nested: any group letting through wins
    inner->blocksRaycasts = false;
    // No frame is stepped between these changes and the queries, so each raycast has to read the
    // current group flags and active state.
    EXPECT_EQ(Names(events->RaycastAll(Screen({60, 0}))), (std::vector<std::string>{"under"}));
    inner->blocksRaycasts = true;
    // Only with both groups blocking does "over" appear, ahead of "under" because it is drawn
    // later.
    EXPECT_EQ(Names(events->RaycastAll(Screen({60, 0}))),
              (std::vector<std::string>{"over", "under"}));
    panel->SetActive(false);
    EXPECT_EQ(Names(events->RaycastAll(Screen({60, 0}))), (std::vector<std::string>{"under"}));
}

TEST(PointerEvents, TheTopElementTakesThePressAndTheClick) {
    engine::testing::Harness h;
    h.NewScene();
    std::vector<std::string> log;
    GameObject* canvas = MakeCanvas("Canvas");
    // Both images cover the same spot and share the log, so any event leaking through to "a" would
    // show up in the comparison.
    for (const char* n : {"a", "b"}) {
        GameObject* g = MakeImage(n, canvas->transform());
        g->AddComponent<Recorder>()->log = &log;
    }
    h.StepFrames(1);
    h.Tap(Screen({0, 0}));
    // Exit comes last because a lifted finger no longer hovers over anything.
    EXPECT_EQ(log, (std::vector<std::string>{"b:enter", "b:down", "b:up", "b:click", "b:exit"}));
}

TEST(PointerEvents, HandlersBubbleToTheNearestAncestor) {
    engine::testing::Harness h;
    h.NewScene();
    std::vector<std::string> log;
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* button = MakeImage("button", canvas->transform());
    button->AddComponent<Recorder>()->log = &log;
    MakeImage("icon", button->transform(), {0, 0}, {50, 50});  // no handler of its own
    h.StepFrames(1);
    // The icon is the topmost hit, yet press, release and click all end up at its parent, and
    // enter and exit are reported once rather than once per level.
    h.Tap(Screen({0, 0}));
    EXPECT_EQ(log, (std::vector<std::string>{"button:enter", "button:down", "button:up",
                                             "button:click", "button:exit"}));
}

TEST(PointerEvents, ReleasingElsewhereIsNoClickAndDragsStartPastTheThreshold) {
    engine::testing::Harness h;
    h.NewScene();
    std::vector<std::string> log;
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* a = MakeImage("a", canvas->transform(), {-200, 0});
    a->AddComponent<Recorder>()->log = &log;
    h.StepFrames(1);

    // A move of 8 pixels stays under the 10-pixel threshold.
    h.TouchDown(Screen({-200, 0}));
    h.StepFrames(1);
    // The offset is added after the conversion by Screen, so it is in screen pixels, the unit of
    // the threshold, and not in canvas units.
    h.TouchMove(Screen({-200, 0}) + Vector2(8, 0));
    h.StepFrames(1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "a:begin"), 0);
    // The distance counts from the press: this move adds only 4 pixels to the last one, but 12 in
    // total pass the threshold.
    h.TouchMove(Screen({-200, 0}) + Vector2(12, 0));
    h.StepFrames(1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "a:begin"), 1);
    // The first drag event follows the begin event within the same frame.
    EXPECT_EQ(log.back(), "a:drag");
    h.TouchMove(Screen({300, 0}));  // off the element
    h.StepFrames(1);
    h.TouchUp(Screen({300, 0}));
    h.StepFrames(1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "a:click"), 0);
    // The dragged element gets the end event even though the finger is now far outside it. Exit
    // was already sent on leaving and is not repeated at release.
    EXPECT_EQ(log.back(), "a:end");
    EXPECT_EQ(std::count(log.begin(), log.end(), "a:exit"), 1);
}

TEST(PointerEvents, ADragOverAButtonInAScrollViewCancelsTheButton) {
    engine::testing::Harness h;
    h.NewScene();
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* view = MakeImage("view", canvas->transform(), {0, 0}, {600, 600});
    GameObject* content = MakeRect("content", view->transform(), {0, 0}, {600, 1200});
    auto* scroll = view->AddComponent<ScrollRect>();
    scroll->content = content->transform();
    scroll->horizontal = false;
    GameObject* b = MakeImage("button", content->transform(), {0, 0}, {200, 100});
    auto* button = b->AddComponent<Button>();
    int clicks = 0;
    button->onClick.Add([&] { ++clicks; });
    h.StepFrames(1);
    // A plain tap first proves that the button works, so the unchanged count after the drag is due
    // to the drag.
    h.Tap(Screen({0, 0}));
    EXPECT_EQ(clicks, 1);
    // The press lands on the button, but the movement goes to the ScrollRect above it. The button
    // rides along with the content, so leaving the button is not what prevents the click.
    h.Drag(Screen({0, 0}), Screen({0, 200}), 10);
    h.StepFrames(1);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button->isPointerDown());
    EXPECT_GT(content->transform()->localPosition().y, 0.0f);  // the content went up
}

TEST(PointerEvents, TwoFingersPressTwoElements) {
    engine::testing::Harness h;
    h.NewScene();
    std::vector<std::string> log;
    GameObject* canvas = MakeCanvas("Canvas");
    for (auto [n, x] : {std::pair{"left", -300.0f}, std::pair{"right", 300.0f}})
        MakeImage(n, canvas->transform(), {x, 0})->AddComponent<Recorder>()->log = &log;
    h.StepFrames(1);
    // The second argument is the finger's id; each finger keeps its own pressed element, and the
    // same id has to be used for its release.
    h.TouchDown(Screen({-300, 0}), 0);
    h.TouchDown(Screen({300, 0}), 1);
    h.StepFrames(1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "left:down"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "right:down"), 1);
    EXPECT_TRUE(EventSystem::current()->IsPointerOverGameObject(1));
    h.TouchUp(Screen({-300, 0}), 0);
    h.TouchUp(Screen({300, 0}), 1);
    h.StepFrames(2);
    EXPECT_EQ(std::count(log.begin(), log.end(), "right:click"), 1);
    // Once finger 1 is lifted, its id no longer counts as being over an object.
    EXPECT_FALSE(EventSystem::current()->IsPointerOverGameObject(1));
}

}  // namespace
