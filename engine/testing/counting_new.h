#pragma once
// Replaces the global allocation functions with ones that count every allocation, for
// tests and benchmarks that check a frame makes none. Include it in exactly one source
// file of a program. Every form (plain, array, nothrow, aligned) is replaced and all free
// with free(), so memory from one form is never released by another's allocator (the
// address sanitizer checks that pairing).
//
// GCC sees free() paired with new at inlined call sites and warns, wrongly, since both
// sides are these functions.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#include <atomic>
#include <cstdlib>
#include <new>

namespace engine::testing {
// Allocations since the program started.
inline std::atomic<long>& AllocationCount() {
    static std::atomic<long> count{0};
    return count;
}
}  // namespace engine::testing

namespace engine::testing::detail {
inline void* CountedAlloc(std::size_t size, std::size_t align = 0) {
    AllocationCount().fetch_add(1, std::memory_order_relaxed);
    if (size == 0) size = 1;
    if (align <= alignof(std::max_align_t)) return std::malloc(size);
    return std::aligned_alloc(align, (size + align - 1) / align * align);
}
inline void* CountedAllocOrThrow(std::size_t size, std::size_t align = 0) {
    if (void* p = CountedAlloc(size, align)) return p;
    throw std::bad_alloc();
}
}  // namespace engine::testing::detail

void* operator new(std::size_t n) {
    return engine::testing::detail::CountedAllocOrThrow(n);
}
void* operator new[](std::size_t n) {
    return engine::testing::detail::CountedAllocOrThrow(n);
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    return engine::testing::detail::CountedAlloc(n);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    return engine::testing::detail::CountedAlloc(n);
}
void* operator new(std::size_t n, std::align_val_t a) {
    return engine::testing::detail::CountedAllocOrThrow(n, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t n, std::align_val_t a) {
    return engine::testing::detail::CountedAllocOrThrow(n, static_cast<std::size_t>(a));
}
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return engine::testing::detail::CountedAlloc(n, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return engine::testing::detail::CountedAlloc(n, static_cast<std::size_t>(a));
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
