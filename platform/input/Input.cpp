/*
 * Collects pointer and key events into the state that the rest of a frame reads. The Feed
 * functions raise flags, and EndFrame lowers the per-frame ones, so events must be fed before the
 * frame's logic runs and EndFrame must come after it.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <iterator>

namespace platform {

bool Input::GetKeyDown(KeyCode key) {
    const auto k = static_cast<unsigned char>(key);
    return k < std::size(keysDown_) && keysDown_[k];
}

bool Input::anyKeyDown() { return std::any_of(std::begin(keysDown_), std::end(keysDown_), [](bool b) { return b; }); }

void Input::FeedPointerDown(glm::vec2 position) {
    // Moving the previous position too makes the delta zero on a press, so a finger landing
    // elsewhere is no jump.
    previousPosition_ = position;
    position_ = position;
    down_ = true;
    held_ = true;
}

void Input::FeedPointerMove(glm::vec2 position) { position_ = position; }

void Input::FeedPointerUp(glm::vec2 position) {
    position_ = position;
    // down_ is left alone, so a press and release within one frame are both seen.
    up_ = true;
    held_ = false;
}

void Input::FeedKeyDown(KeyCode key) {
    char c = static_cast<char>(key);
    // Lower case is folded to upper case to match KeyCode: 'a' sets the flag for A.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    const auto k = static_cast<unsigned char>(c);
    if (k < std::size(keysDown_)) keysDown_[k] = true;
}

void Input::EndFrame() {
    down_ = false;
    up_ = false;
    previousPosition_ = position_;
    std::fill(std::begin(keysDown_), std::end(keysDown_), false);
}

void Input::Reset() {
    // EndFrame leaves held_ as it is, since a press lasts over frames; Reset drops it as well.
    EndFrame();
    held_ = false;
    position_ = previousPosition_ = {0, 0};
}

} // namespace platform
