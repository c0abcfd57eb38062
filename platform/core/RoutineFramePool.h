// RoutineFramePool: the memory of routine (coroutine) frames. A frame that ends goes back to a
// free list of its size class and the next routine of that size takes it, so that starting a
// routine in steady play allocates nothing. Frames above the largest class use the heap directly.
// Pooled memory is kept for the life of the program. Main thread only, as every routine is.
#pragma once

#include <cstddef>

namespace platform {

class RoutineFramePool {
public:
    static void* Allocate(std::size_t size);
    static void Free(void* frame, std::size_t size) noexcept;

    static constexpr std::size_t kGranule = 64; // size classes are multiples of this
    static constexpr std::size_t kLargestClass = 4096;

private:
    struct FreeFrame {
        FreeFrame* next;
    };
    static FreeFrame*& Head(std::size_t size);
};

} // namespace platform
