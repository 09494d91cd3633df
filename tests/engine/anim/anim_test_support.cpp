/*
 * Registers the test components and the state behaviour by name, so that prefabs, curves and
 * controllers written as JSON can find them, and builds controllers and animated objects.
 */
#include "tests/engine/anim/anim_test_support.h"

#include <gtest/gtest.h>

namespace animtest {

RAILSHOT_REGISTER_COMPONENT(EventSink);
RAILSHOT_REGISTER_COMPONENT(Dial);
RAILSHOT_REGISTER_STATE_BEHAVIOUR(FlightPick);

std::shared_ptr<engine::AnimatorController> Controller(const std::string& json,
                                                       const std::string& path) {
    auto c = engine::AnimatorController::FromJson(engine::Json::parse(json), path + ".json", path);
    // A failed expectation is recorded but the null pointer is still returned, so callers go on.
    EXPECT_TRUE(c);
    return c;
}

engine::Animator* MakeAnimated(const std::string& name,
                               const std::shared_ptr<engine::AnimatorController>& controller) {
    auto* g = engine::GameObject::Create(name);
    g->AddComponent<EventSink>();
    auto* a = g->AddComponent<engine::Animator>();
    a->SetController(controller);
    return a;
}

}  // namespace animtest
