// RoutineFramePool: the memory of routine (coroutine) frames. A frame that ends goes back to a
// free list of its size class and the next routine of that size takes it, so that starting a
// routine in steady play allocates nothing. The first use of a class stocks it with kStock
// frames, so that routines of one size running side by side (a wrong move each tap) reach the
// heap only beyond that many at once. Frames above the largest class use the heap directly.
// Pooled memory is kept for the life of the program. Main thread only, as every routine is.
//
//   RoutineList<T>  a vector whose memory comes from the pool: for the lists a routine takes as
//                   parameters (they live in its frame and go with it), so that starting such a
//                   routine in steady play allocates nothing either
#pragma once

#include <cstddef>
#include <new>
#include <vector>

namespace platform {

class RoutineFramePool {
public:
    static void* Allocate(std::size_t size);
    static void Free(void* frame, std::size_t size) noexcept;

    static constexpr std::size_t kGranule = 64; // size classes are multiples of this
    static constexpr std::size_t kLargestClass = 4096;
    static constexpr int kStock = 16;

private:
    struct FreeFrame {
        FreeFrame* next;
    };
    static FreeFrame*& Head(std::size_t size);
    static bool& Stocked(std::size_t size);
};

template <class T> struct RoutineAllocator {
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__,
                  "pooled memory has operator new's alignment");
    using value_type = T;
    RoutineAllocator() = default;
    template <class U> RoutineAllocator(const RoutineAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(RoutineFramePool::Allocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { RoutineFramePool::Free(p, n * sizeof(T)); }
    template <class U> bool operator==(const RoutineAllocator<U>&) const noexcept { return true; }
};

template <class T> using RoutineList = std::vector<T, RoutineAllocator<T>>;

} // namespace platform
