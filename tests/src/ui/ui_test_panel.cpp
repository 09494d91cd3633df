/*
 * Registers TestPanel as a component and supplies the static call journal and the harness options
 * pointing at the UI test data.
 */
#include "tests/src/ui/ui_test_panel.h"
#include "engine/testing/harness.h"

namespace uitest {

RAILSHOT_REGISTER_COMPONENT(TestPanel)

std::vector<std::string>& TestPanel::Journal() {
    static std::vector<std::string> j;
    return j;
}

engine::testing::HarnessOptions UiOptions() {
    engine::testing::HarnessOptions o;
    o.assetsRoot = RAILSHOT_TEST_DATA "/ui";
    return o;
}

}  // namespace uitest
