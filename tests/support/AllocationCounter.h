// AllocationCounter: counts the program's heap allocations. A program that links the
// allocation_counter library has the global operator new and delete (every form) replaced by
// counting ones over malloc; tests and benchmarks read the count before and after what they
// measure. One counter for the whole program, on every thread.
//
//   Count()        allocations made since the program started (every operator new that returned)
//   Bytes()        bytes requested by them
//   SetTrap(on)    while on, and KEYRINGS_TRAP_ALLOC is set in the environment, an allocation
//                  stops the program (SIGTRAP) in the debugger, at its caller
//   AllocationsOf(run)  the allocations `run` makes, trapped as above
//
// AddressSanitizer keeps working in such a program (its malloc is under ours); only its check that
// new and delete are paired by kind is lost.
#pragma once

#include <cstdint>

namespace support {

class AllocationCounter {
public:
    static uint64_t Count();
    static uint64_t Bytes();
    static void SetTrap(bool on);
};

// Allocations made by `run`, with the trap set while it runs.
template <class F> uint64_t AllocationsOf(F&& run) {
    const uint64_t before = AllocationCounter::Count();
    AllocationCounter::SetTrap(true);
    run();
    AllocationCounter::SetTrap(false);
    return AllocationCounter::Count() - before;
}

} // namespace support
