// A settled screen of canvases is laid out and hit-tested every frame: that must not
// touch the heap (phones pay for it in frame time).
#include <gtest/gtest.h>

#include "engine/testing/counting_new.h"
#include "engine/testing/harness.h"
#include "engine/ui/ui_system.h"

namespace {

TEST(FrameAllocations, SettledUiScenesRunFramesWithoutTheHeap) {
    for (const char* scene : {"UIGallery", "Showcase"}) {
        SCOPED_TRACE(scene);
        engine::testing::Harness h;
        h.LoadScene(scene);
        h.StepSeconds(3);
        const long before = engine::testing::AllocationCount().load();
        h.StepFrames(30);
        EXPECT_EQ(engine::testing::AllocationCount().load() - before, 0);
    }
}

TEST(FrameAllocations, LayoutAndHitTestsOfTheGalleryMakeNoHeapLists) {
    engine::testing::Harness h;
    h.LoadScene("UIGallery");
    h.StepSeconds(1);
    auto* ui = engine::UISystem::Current();
    std::vector<engine::RaycastResult> hits;
    ui->UpdateLayout();
    ui->RaycastInto({270, 300}, hits);
    const long before = engine::testing::AllocationCount().load();
    for (int i = 0; i < 10; ++i) {
        ui->UpdateLayout();
        ui->RaycastInto({270, 300}, hits);
    }
    EXPECT_EQ(engine::testing::AllocationCount().load() - before, 0);
    EXPECT_FALSE(hits.empty());
}

}  // namespace
