// The physics library's blocks are recycled by size: a settled world asks the system heap
// for nothing, whatever it frees and makes again.
#include <gtest/gtest.h>

#include <LinearMath/btAlignedAllocator.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/physics/physics_allocator.h"

namespace {

using engine::physics_detail::PhysicsAllocator;

TEST(PhysicsAllocator, FreedBlocksComeBackAlignedAndWhole) {
    if (!PhysicsAllocator::Install()) GTEST_SKIP() << "sanitizer build: the library's own heap";
    const size_t sizes[] = {1, 16, 17, 100, 1000, 40000, 60000, 200000};
    auto round = [&] {
        std::vector<void*> blocks;
        for (size_t s : sizes)
            for (int align : {4, 16, 64}) {
                void* p = btAlignedAlloc(s, align);
                ASSERT_TRUE(p);
                EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % align, 0u) << s << " " << align;
                std::memset(p, 0xab, s);  // the whole size is usable
                blocks.push_back(p);
            }
        for (void* p : blocks)
            btAlignedFree(p);
    };
    round();
    const long before = PhysicsAllocator::SystemAllocations();
    for (int i = 0; i < 5; ++i)
        round();
    // Only the blocks past the largest class go to the system each time: 3 of 200000 bytes.
    EXPECT_EQ(PhysicsAllocator::SystemAllocations() - before, 5 * 3);
}

}  // namespace
