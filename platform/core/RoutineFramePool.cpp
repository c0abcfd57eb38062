#include "platform/core/RoutineFramePool.h"

#include <new>

// Under AddressSanitizer a pooled frame is poisoned while it waits on the free list (all but its
// link), so that a use of a routine's frame after its end is still reported.
#if defined(__SANITIZE_ADDRESS__)
#define KEYRINGS_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KEYRINGS_ASAN 1
#endif
#endif
#ifdef KEYRINGS_ASAN
#include <sanitizer/asan_interface.h>
#define POISON_FRAME(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define UNPOISON_FRAME(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define POISON_FRAME(p, n) ((void)(p), (void)(n))
#define UNPOISON_FRAME(p, n) ((void)(p), (void)(n))
#endif

namespace platform {

namespace {
std::size_t ClassSize(std::size_t size) {
    return (size + RoutineFramePool::kGranule - 1) / RoutineFramePool::kGranule * RoutineFramePool::kGranule;
}
} // namespace

RoutineFramePool::FreeFrame*& RoutineFramePool::Head(std::size_t size) {
    static FreeFrame* heads[kLargestClass / kGranule] = {};
    return heads[(size - 1) / kGranule];
}

bool& RoutineFramePool::Stocked(std::size_t size) {
    static bool stocked[kLargestClass / kGranule] = {};
    return stocked[(size - 1) / kGranule];
}

void* RoutineFramePool::Allocate(std::size_t size) {
    if (size == 0 || size > kLargestClass) return ::operator new(size);
    if (bool& stocked = Stocked(size); !stocked) {
        stocked = true;
        for (int i = 0; i < kStock; ++i)
            Free(::operator new(ClassSize(size)), size);
    }
    FreeFrame*& head = Head(size);
    if (FreeFrame* frame = head) {
        UNPOISON_FRAME(frame, ClassSize(size));
        head = frame->next;
        return frame;
    }
    // A whole class's size, so that any frame of the class can reuse it.
    return ::operator new(ClassSize(size));
}

void RoutineFramePool::Free(void* frame, std::size_t size) noexcept {
    if (!frame) return;
    if (size == 0 || size > kLargestClass) return ::operator delete(frame);
    FreeFrame*& head = Head(size);
    head = new (frame) FreeFrame{head};
    // The link stays readable: the leak checker does not follow pointers kept in poisoned memory,
    // and would report every pooled frame but the first of each list as leaked at exit.
    POISON_FRAME(static_cast<char*>(frame) + sizeof(FreeFrame), ClassSize(size) - sizeof(FreeFrame));
}

} // namespace platform
