// FrameTarget: the framebuffer a frame is drawn into, multisampled when asked, with a resolved
// single-sample copy that screenshots read and the window shows.
#pragma once

#include "app/render/Gl.h"
#include "app/render/RgbImage.h"

#include <glm/glm.hpp>
#include <string>

namespace frontend {

class FrameTarget {
public:
    FrameTarget() = default;
    ~FrameTarget();
    FrameTarget(const FrameTarget&) = delete;
    FrameTarget& operator=(const FrameTarget&) = delete;

    // (Re)creates the buffers when the size or sample count changed. `samples` is clamped to what
    // the context offers; 0 or 1 draws without multisampling.
    bool Prepare(glm::ivec2 size, int samples, std::string& error);
    // Binds the drawing framebuffer with a viewport over all of it.
    void BindForDrawing() const;
    // Copies the multisampled image into the resolved one (nothing to do without multisampling)
    // and binds the resolved one for drawing, with a viewport over all of it.
    void Resolve() const;
    GLuint ResolvedFramebuffer() const { return resolveFbo_; }
    glm::ivec2 Size() const { return size_; }
    bool HasFrame() const { return hasFrame_; }
    void MarkDrawn() { hasFrame_ = true; }
    // The resolved image, rows from the top.
    RgbImage Read() const;

private:
    void Release();
    glm::ivec2 size_{0};
    int samples_ = -1;
    GLuint drawFbo_ = 0, drawColor_ = 0, drawDepth_ = 0;
    GLuint resolveFbo_ = 0, resolveColor_ = 0, resolveDepth_ = 0;
    bool hasFrame_ = false;
};

} // namespace frontend
