// Test helper: whether every allocation is still reachable now, by LeakSanitizer's check in a build
// that has it (the dev build); elsewhere true. A test of clean-up on a path asks it after the path ran.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace test_support {

inline bool NothingLeaked() {
#if defined(__SANITIZE_ADDRESS__)
    return __lsan_do_recoverable_leak_check() == 0;
#else
    return true;
#endif
}

} // namespace test_support
