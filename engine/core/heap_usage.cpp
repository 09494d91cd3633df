#include "engine/core/heap_usage.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RAILSHOT_HEAP_FROM_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define RAILSHOT_HEAP_FROM_SANITIZER 1
#endif

#if defined(RAILSHOT_HEAP_FROM_SANITIZER)
// The sanitizer runtime's own, declared here: GCC ships no header for it.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#elif defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine {

size_t HeapBytesInUse() {
#if defined(RAILSHOT_HEAP_FROM_SANITIZER)
    return __sanitizer_get_current_allocated_bytes();
#elif defined(__GLIBC__)
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;  // small blocks in the arenas, large ones mapped
#else
    return 0;
#endif
}

}  // namespace engine
