/*
 * Replaces the global operator new and delete so that allocations add to two shared counters, one
 * for calls and one for bytes. The new forms go through Allocate or AllocateAligned, and the
 * delete forms are all a plain free, which suits memory from malloc and aligned_alloc alike.
 * Freeing takes nothing off the counters and direct malloc calls are not seen, so the cost of a
 * piece of code is the difference between two readings.
 */
#include "bench/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Relaxed atomics: the data controller and Mesa allocate on threads of their own.
std::atomic<uint64_t> allocations{0};
std::atomic<uint64_t> allocatedBytes{0};

void* Allocate(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    allocatedBytes.fetch_add(size, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like running out of memory, so one byte is asked
    // for; the byte counter still gets 0.
    if (void* p = std::malloc(size ? size : 1)) return p;
    std::abort(); // out of memory: a benchmark has nothing sensible left to do
}

void* AllocateAligned(std::size_t size, std::size_t alignment) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    allocatedBytes.fetch_add(size, std::memory_order_relaxed);
    // The size is rounded up to a multiple of the alignment, as aligned_alloc expects: 20 bytes at
    // 16 become (20 + 15) / 16 * 16 = 32, while 20 are counted.
    if (void* p = std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment)) return p;
    std::abort();
}

} // namespace

namespace bench {
// Count and Bytes are separate loads, so they may not match while other threads allocate.
uint64_t AllocationCounter::Count() {
    return allocations.load(std::memory_order_relaxed);
}
uint64_t AllocationCounter::Bytes() {
    return allocatedBytes.load(std::memory_order_relaxed);
}
} // namespace bench

void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
// Null is not returned here either: Allocate aborts first.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void* operator new(std::size_t size, std::align_val_t a) {
    return AllocateAligned(size, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t size, std::align_val_t a) {
    return AllocateAligned(size, static_cast<std::size_t>(a));
}
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return AllocateAligned(size, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return AllocateAligned(size, static_cast<std::size_t>(a));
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
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
