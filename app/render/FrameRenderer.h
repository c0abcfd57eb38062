// FrameRenderer: one frame's picture. Draws the current scene (SceneRenderer) into a FrameTarget
// the size of platform::Screen, resolves it, and draws the frame's draw list (UiRenderer) over
// the resolved image.
//
// Needs a current GL context with the gl:: functions loaded (a Display).
#pragma once

#include "app/render/FontAtlas.h"
#include "app/render/FontTexture.h"
#include "app/render/FrameTarget.h"
#include "app/render/SceneRenderer.h"
#include "app/render/UiRenderer.h"

#include <string>

namespace frontend {

class FrameRenderer {
public:
    // `samples`: multisampling of the 3D scene (0 for none).
    bool Init(int samples, std::string& error);
    // Draws the running scene and platform::DrawList::Frame(). False when the frame buffers
    // cannot be made at the screen size or a program does not build.
    bool Render(std::string& error);

    const FrameTarget& Target() const { return target_; }
    FontAtlas& Atlas() { return atlas_; }

private:
    FontAtlas atlas_;
    FrameTarget target_;
    FontTexture fontTexture_;
    SceneRenderer scene_;
    UiRenderer ui_;
    int samples_ = 0;
};

} // namespace frontend
