// PointerQueue: hands window pointer events to platform::Input one frame at a time.
//
// Events may pile up between frames (a quick click is a press and a release in one poll). The
// queue feeds them in order but never two presses or releases into one frame: the second waits
// for the next frame, so every press is seen down for a frame before it is seen up.
#pragma once

#include "app/window/WindowEvent.h"

#include <deque>

namespace frontend {

class PointerQueue {
public:
    // Keeps pointer events; other kinds are ignored.
    void Push(const WindowEvent& event);
    // Feeds this frame's share to platform::Input.
    void FeedFrame();
    bool Empty() const { return pending_.empty(); }

private:
    std::deque<WindowEvent> pending_;
};

} // namespace frontend
