// AllocationCounter: counts the program's heap allocations. Linking AllocationCounter.cpp into a
// program replaces the global operator new and delete (every form) with counting ones over malloc.
//
//   Count()   allocations made since the program started (every operator new that returned)
//   Bytes()   bytes requested by them
#pragma once

#include <cstdint>

namespace bench {

class AllocationCounter {
public:
    static uint64_t Count();
    static uint64_t Bytes();
};

} // namespace bench
