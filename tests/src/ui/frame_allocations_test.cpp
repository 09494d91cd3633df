// A settled screen of canvases is laid out and hit-tested every frame: that must not
// touch the heap (phones pay for it in frame time). operator new is replaced in this
// test program to count; GCC then sees free() paired with new at inlined call sites and
// warns, wrongly, since both sides are ours.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/testing/harness.h"
#include "engine/ui/ui_system.h"

namespace {
std::atomic<long> g_allocations{0};
}  // namespace

void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

TEST(FrameAllocations, SettledUiScenesRunFramesWithoutTheHeap) {
    for (const char* scene : {"UIGallery", "Showcase"}) {
        SCOPED_TRACE(scene);
        engine::testing::Harness h;
        h.LoadScene(scene);
        h.StepSeconds(3);
        const long before = g_allocations.load();
        h.StepFrames(30);
        EXPECT_EQ(g_allocations.load() - before, 0);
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
    const long before = g_allocations.load();
    for (int i = 0; i < 10; ++i) {
        ui->UpdateLayout();
        ui->RaycastInto({270, 300}, hits);
    }
    EXPECT_EQ(g_allocations.load() - before, 0);
    EXPECT_FALSE(hits.empty());
}

}  // namespace
