/*
 * Hands out shared solid textures, each built on first request and kept by its function, not the
 * caller.
 */
#include "platform/imgui/Texture2D.h"

namespace platform {

const Texture2D* Texture2D::blackTexture() {
    static const Texture2D black("Black", 4, 4, Color::Black());
    return &black;
}

const Texture2D* Texture2D::whiteTexture() {
    static const Texture2D white("White", 4, 4, Color::White());
    return &white;
}

} // namespace platform
