/*
 * Pointer events are picked out of the window's events, queued, and replayed into platform::Input
 * in order, with at most one press or release for each FeedFrame call.
 */
#include "app/window/PointerQueue.h"

#include "platform/input/Input.h"

namespace frontend {

void PointerQueue::Push(const WindowEvent& event) {
    using Kind = WindowEvent::Kind;
    if (event.kind == Kind::PointerDown || event.kind == Kind::PointerMove || event.kind == Kind::PointerUp)
        pending_.push_back(event);
}

void PointerQueue::FeedFrame() {
    using Kind = WindowEvent::Kind;
    bool transitioned = false;
    while (!pending_.empty()) {
        const WindowEvent e = pending_.front();
        const bool transition = e.kind != Kind::PointerMove;
        // The event is popped below this test, so it stays in front: down, move, up feeds down and
        // move now and up on the next call.
        if (transition && transitioned) break;
        pending_.pop_front();
        switch (e.kind) {
        case Kind::PointerDown:
            platform::Input::FeedPointerDown(e.position);
            break;
        case Kind::PointerUp:
            platform::Input::FeedPointerUp(e.position);
            break;
        default:
            platform::Input::FeedPointerMove(e.position);
            break;
        }
        transitioned = transitioned || transition;
    }
}

} // namespace frontend
