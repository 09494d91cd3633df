#pragma once
// The bytes the program holds on the heap now: what a long run watches to tell growth from
// the allocator's own caching. Under the address sanitizer, its allocator's count (freed
// blocks waiting in its quarantine are not held); otherwise the C library's.
#include <cstddef>

namespace engine {

size_t HeapBytesInUse();

}  // namespace engine
