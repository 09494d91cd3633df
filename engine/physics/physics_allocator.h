#pragma once
// The physics library's heap, recycled: blocks it frees go on free lists by size class and
// come back on its next request of that class, so a settled frame, which makes and drops
// as many broadphase nodes and pair caches as it did the frame before, asks the system
// heap for nothing. Installed by the first physics world, before the library allocates;
// the lists keep the most that was ever in use at once. Sanitizer builds keep the
// library's own allocator, so that its misuse of memory is still caught.
namespace engine::physics_detail {

class PhysicsAllocator {
  public:
    // Idempotent; true once installed (false in sanitizer builds).
    static bool Install();
    // Blocks taken from the system heap for the physics library since start-up.
    static long SystemAllocations();
};

}  // namespace engine::physics_detail
