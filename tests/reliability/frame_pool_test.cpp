// The soak checks for leaks at exit: memory the program still holds on purpose must not be
// reported. Pooled routine frames wait on free lists whose links live inside the frames.
#include "platform/core/RoutineFramePool.h"

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#define KEYRINGS_LEAK_CHECK 1
#endif

namespace {

TEST(ReliabilityLeaks, PooledRoutineFramesAreNotReportedAsLeaks) {
#ifndef KEYRINGS_LEAK_CHECK
    GTEST_SKIP() << "built without AddressSanitizer";
#else
    // Three frames of one size class on its free list: the second and third are reachable only
    // through the links kept in the frames before them.
    constexpr size_t kSize = 3000;
    constexpr uintptr_t kMask = 0x5a5a5a5a5a5a5a5aull; // hides the addresses from the leak checker
    uintptr_t masked[3];
    for (uintptr_t& m : masked)
        m = reinterpret_cast<uintptr_t>(platform::RoutineFramePool::Allocate(kSize)) ^ kMask;
    for (uintptr_t m : masked)
        platform::RoutineFramePool::Free(reinterpret_cast<void*>(m ^ kMask), kSize);
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
    // The pool hands its frames out again, last freed first.
    void* again = platform::RoutineFramePool::Allocate(kSize);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(again) ^ kMask, masked[2]);
    platform::RoutineFramePool::Free(again, kSize);
#endif
}

} // namespace
