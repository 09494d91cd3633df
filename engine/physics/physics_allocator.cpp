/*
 * Serves Bullet's memory requests from free lists of power-of-two size classes. A request pops a
 * block from the list of its class and goes to malloc only when that list is empty; a release
 * reads the class from the header in front of the block and pushes it back. One spin lock guards
 * all the lists.
 */
#include "engine/physics/physics_allocator.h"

#include <LinearMath/btAlignedAllocator.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <type_traits>

namespace engine::physics_detail {

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kRecycle = false;
#else
constexpr bool kRecycle = true;
#endif

// Classes of 16 bytes << k, up to 64 KiB; larger blocks go straight to the system.
constexpr int kClasses = 13;
constexpr size_t kSmallest = 16;
// The header keeps a block's class and its payload aligned as malloc's is.
constexpr size_t kHeader = alignof(std::max_align_t);
constexpr unsigned kUnpooled = kClasses;

struct FreeBlock {
    FreeBlock* next;
};

// Nothing to destroy at exit, when the library may still free.
struct Pools {
    std::atomic_flag busy;
    std::array<FreeBlock*, kClasses> free{};
};
static_assert(std::is_trivially_destructible_v<Pools>);

Pools& ThePools() {
    static Pools pools;
    return pools;
}

class Hold {
  public:
    explicit Hold(std::atomic_flag& f) : flag_(f) {
        while (flag_.test_and_set(std::memory_order_acquire)) {
        }
    }
    ~Hold() { flag_.clear(std::memory_order_release); }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

  private:
    std::atomic_flag& flag_;
};

std::atomic<long>& SystemCount() {
    static std::atomic<long> count{0};
    return count;
}

unsigned ClassOf(size_t size) {
    // Rounds up to the next class: 100 bytes passes 16, 32 and 64 and stops at 128, class 3.
    // Anything above 65536 runs out of classes and returns 13, which equals kUnpooled.
    unsigned k = 0;
    for (size_t s = kSmallest; s < size && k < kClasses; s <<= 1)
        ++k;
    return k;
}

void* FromSystem(size_t payload, unsigned cls) {
    SystemCount().fetch_add(1, std::memory_order_relaxed);
    auto* raw = static_cast<unsigned char*>(std::malloc(kHeader + payload));
    if (!raw) return nullptr;
    *reinterpret_cast<unsigned*>(raw) = cls;
    return raw + kHeader;
}

void* Allocate(size_t size) {
    const unsigned cls = ClassOf(size);
    if (cls >= kClasses) return FromSystem(size, kUnpooled);
    Pools& p = ThePools();
    {
        Hold hold(p.busy);
        if (FreeBlock* b = p.free[cls]) {
            p.free[cls] = b->next;
            // The header still holds the class written when the block was first made, so it needs
            // no update. The list link lay in the payload, which the new owner may overwrite.
            return b;
        }
    }
    // Allocates the full class size, not the size asked for, because a later and larger request of
    // the same class may receive this block. The lock is already released, so malloc does not hold
    // up other threads.
    return FromSystem(kSmallest << cls, cls);
}

void Release(void* block) {
    if (!block) return;
    unsigned char* raw = static_cast<unsigned char*>(block) - kHeader;
    const unsigned cls = *reinterpret_cast<unsigned*>(raw);
    if (cls >= kClasses) {
        std::free(raw);
        return;
    }
    Pools& p = ThePools();
    Hold hold(p.busy);
    auto* b = static_cast<FreeBlock*>(block);
    b->next = p.free[cls];
    p.free[cls] = b;
}

}  // namespace

bool PhysicsAllocator::Install() {
    if constexpr (!kRecycle) {
        return false;
    } else {
        // The static runs the hook once, even with several threads calling. It must precede
        // Bullet's first allocation, because Release expects a header in front of every block it
        // is given.
        static const bool installed = [] {
            btAlignedAllocSetCustom(Allocate, Release);
            return true;
        }();
        return installed;
    }
}

long PhysicsAllocator::SystemAllocations() {
    return SystemCount().load(std::memory_order_relaxed);
}

}  // namespace engine::physics_detail
