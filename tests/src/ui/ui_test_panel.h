#pragma once
// A panel for the UI framework tests: journals its hooks.
#include <string>
#include <vector>

#include "engine/testing/harness.h"
#include "src/ui/effect_widget.h"

namespace uitest {

class TestPanel : public game::EffectWidget {
    RAILSHOT_COMPONENT(TestPanel, game::EffectWidget)
  public:
    static std::vector<std::string>& Journal();
    void SuperOnAwake() override { Journal().push_back("SuperOnAwake"); }
    void SuperOnStart() override { Journal().push_back("SuperOnStart"); }
};

engine::testing::HarnessOptions UiOptions();

}  // namespace uitest
