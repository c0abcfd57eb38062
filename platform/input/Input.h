// Pointer and keyboard state of the current frame, and the screen size.
//
// Screen positions are in pixels with the origin at the bottom left, y up. Front ends (window,
// script driver, browser) feed events; Runtime::Tick clears the per-frame flags at frame end.
#pragma once

#include <glm/glm.hpp>

namespace platform {

// Letters and digits as their ASCII characters ('A'..'Z', '0'..'9').
enum class KeyCode : char {
    None = 0,
    Alpha0 = '0', Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    A = 'A', B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
};

struct Screen {
    static inline int width = 540;
    static inline int height = 1170;
    static inline float dpi = 160;
};

struct Input {
    // Primary pointer (mouse button 0 or the first finger).
    static bool GetMouseButtonDown(int button) { return button == 0 && down_; }
    static bool GetMouseButton(int button) { return button == 0 && held_; }
    static bool GetMouseButtonUp(int button) { return button == 0 && up_; }
    static glm::vec3 mousePosition() { return {position_, 0.0f}; }
    // Pointer movement since the previous frame, in pixels.
    static glm::vec2 pointerDelta() { return position_ - previousPosition_; }
    static bool GetKeyDown(KeyCode key);
    static bool anyKeyDown();

    // Feeding, by front ends.
    static void FeedPointerDown(glm::vec2 position);
    static void FeedPointerMove(glm::vec2 position);
    static void FeedPointerUp(glm::vec2 position);
    static void FeedKeyDown(KeyCode key);
    // Clears the per-frame flags; called at the end of every frame.
    static void EndFrame();
    static void Reset();

private:
    static inline bool down_ = false;
    static inline bool held_ = false;
    static inline bool up_ = false;
    static inline glm::vec2 position_{0.0f};
    static inline glm::vec2 previousPosition_{0.0f};
    static inline bool keysDown_[128] = {};
};

} // namespace platform
