// Routines: C++20 coroutines that hand control back at frame boundaries or after waits.
//
//   Routine            the return type of a routine (a member function coroutine of a component)
//   NextFrame          resume in the next frame's routine phase
//   WaitFrames{n}      resume after n frames
//   WaitForSeconds{s}  resume once scaled game time has advanced by s
//   WaitForSecondsRealtime{s}  the same in unscaled time
//
// A routine runs synchronously up to its first wait when started. Started on a component, it is
// stopped (its frame destroyed) when the component's object is deactivated or destroyed.
#pragma once

#include "platform/core/RoutineFramePool.h"

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>

namespace platform {

struct NextFrame {};
struct WaitFrames {
    int frames = 1;
};
struct WaitForSeconds {
    float seconds = 0;
};
struct WaitForSecondsRealtime {
    float seconds = 0;
};

enum class WaitKind : uint8_t { None, Frames, ScaledTime, RealTime };

class Routine {
public:
    struct promise_type {
        WaitKind waitKind = WaitKind::None;
        int framesLeft = 0;
        double resumeAt = 0;

        // Frames come from RoutineFramePool: no heap allocation per routine after warm-up.
        static void* operator new(std::size_t size) { return RoutineFramePool::Allocate(size); }
        static void operator delete(void* frame, std::size_t size) noexcept {
            RoutineFramePool::Free(frame, size);
        }

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        // A routine that throws ends the program, as it did without exceptions: swallowing the
        // exception would end the routine silently, half done.
        void unhandled_exception() { std::terminate(); }

        std::suspend_always await_transform(NextFrame);
        std::suspend_always await_transform(WaitFrames wait);
        std::suspend_always await_transform(WaitForSeconds wait);
        std::suspend_always await_transform(WaitForSecondsRealtime wait);
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle handle) : handle_(handle) {}
    Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    // Gives up ownership of the coroutine frame (the scheduler takes it).
    Handle Release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

private:
    Handle handle_;
};

// Identifies a started routine; stale handles are ignored.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

} // namespace platform
