/*
 * Replaces the global operator new and delete so that a test or benchmark can count heap
 * allocations. The forms of new go through Allocate, which updates two counters, checks the trap
 * and then takes memory from malloc or aligned_alloc; the forms of delete hand it to free, which
 * accepts memory from both. The counters and the trap flag are shared by all threads, and nothing
 * resets the counters, so a caller measures by subtracting two readings.
 */
#include "tests/support/AllocationCounter.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

// Relaxed atomics: the data controller and Mesa allocate on threads of their own.
std::atomic<uint64_t> allocations{0};
std::atomic<uint64_t> allocatedBytes{0};
std::atomic<bool> trapping{false};

// An alignment of 0 comes from the plain forms and leads to malloc. Alignments above that of
// max_align_t go to aligned_alloc, with the size rounded up to a multiple: 100 bytes at 64 give
// 163 / 64 = 2 blocks, so 128.
void* Allocate(std::size_t size, std::size_t alignment) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    allocatedBytes.fetch_add(size, std::memory_order_relaxed);
    if (trapping.load(std::memory_order_relaxed)) __builtin_trap();
    // malloc(0) may return null, which would be taken for out of memory below. The counters
    // already hold the requested size, so an empty request adds 1 to the count and 0 to the bytes.
    if (size == 0) size = 1;
    void* p = alignment <= alignof(std::max_align_t)
                  ? std::malloc(size)
                  : std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
    if (!p) std::abort(); // out of memory: a test or benchmark has nothing sensible left to do
    return p;
}

} // namespace

namespace support {

uint64_t AllocationCounter::Count() {
    return allocations.load(std::memory_order_relaxed);
}

uint64_t AllocationCounter::Bytes() {
    return allocatedBytes.load(std::memory_order_relaxed);
}

void AllocationCounter::SetTrap(bool on) {
    // The environment is read once, at the first call, so setting the variable later has no
    // effect.
    static const bool wanted = std::getenv("KEYRINGS_TRAP_ALLOC") != nullptr;
    trapping.store(on && wanted, std::memory_order_relaxed);
}

} // namespace support

void* operator new(std::size_t size) {
    return Allocate(size, 0);
}
void* operator new[](std::size_t size) {
    return Allocate(size, 0);
}
// Running out of memory aborts in Allocate, so a caller of the nothrow forms never gets null.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size, 0);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size, 0);
}
void* operator new(std::size_t size, std::align_val_t a) {
    return Allocate(size, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t size, std::align_val_t a) {
    return Allocate(size, static_cast<std::size_t>(a));
}
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return Allocate(size, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return Allocate(size, static_cast<std::size_t>(a));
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
