#pragma once
// A platform object on a fresh engine: the phone one talking to a scripted bridge, or
// the desktop one.
#include <memory>

#include "engine/core/game_object.h"
#include "engine/store/preferences.h"
#include "engine/testing/harness.h"
#include "src/platform/orlo_application_imp.h"
#include "tests/common/scripted_bridge.h"

namespace platformtest {

inline engine::testing::HarnessOptions Options(engine::RuntimePlatform platform,
                                               float frameStep = 1.0f / 60.0f) {
    engine::testing::HarnessOptions o;
    o.platform = platform;
    o.frameStep = frameStep;
    return o;
}

class PlatformFixture {
  public:
    explicit PlatformFixture(engine::RuntimePlatform platform = engine::RuntimePlatform::Phone,
                             float frameStep = 1.0f / 60.0f)
        : h(Options(platform, frameStep)) {
        engine::Preferences::Close();  // the store of this harness's data folder
        bridge = testing_support::ScriptedBridge::Install();
        h.NewScene();
        app = engine::GameObject::Create("Platform")->AddComponent<game::OrloApplicationImp>();
    }
    ~PlatformFixture() { engine::Preferences::Close(); }

    engine::testing::Harness h;
    std::shared_ptr<testing_support::ScriptedBridge> bridge;
    game::OrloApplicationImp* app = nullptr;
};

}  // namespace platformtest
