// FrameTarget: the framebuffer a frame is drawn into, multisampled when asked, with a resolved
// single-sample copy that screenshots read and the window shows; and a kept layer, a copy of a
// resolved picture that later frames can start from instead of drawing it again.
//
// The layer's first copy costs a software rasteriser several milliseconds more than later ones
// (the buffer is allocated and first touched, the copy's program built): WarmLayer pays that in
// a frame of the caller's choosing, so that the first frame with a panel open does not.
#pragma once

#include "app/render/Gl.h"
#include "app/render/PixelRect.h"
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

    // Copies the resolved image into the kept layer (made at the first use and at each new size);
    // with `part`, only those pixels, into a layer kept already.
    bool KeepLayer(std::string& error, const PixelRect* part = nullptr);
    // Drawn multisampled: the resolved image is made again from another buffer each frame.
    bool Multisampled() const { return drawFbo_ != resolveFbo_; }
    // Copies the kept layer into the resolved image and binds that for drawing, with a viewport
    // over all of it. Only while HasLayer().
    void RestoreLayer() const;
    // A layer kept at the current size (buffers made again forget it).
    bool HasLayer() const { return layerKept_; }
    void ForgetLayer() { layerKept_ = false; }
    // Makes the layer at the current size and copies both ways once, as KeepLayer and
    // RestoreLayer do, without keeping anything: the resolved image into the layer, and its
    // corner pixel back onto itself. Nothing to do while LayerWarm().
    bool WarmLayer(std::string& error);
    // The layer exists at the current size and has been copied into (buffers made again undo it).
    bool LayerWarm() const { return layerWarm_; }

private:
    void Release();
    bool MakeLayer(std::string& error);
    // Those pixels, resolved image to layer (`keep`) or back; binds the resolved one.
    void CopyLayer(bool keep, const PixelRect& part) const;
    glm::ivec2 size_{0};
    int samples_ = -1;
    GLuint drawFbo_ = 0, drawColor_ = 0, drawDepth_ = 0;
    GLuint resolveFbo_ = 0, resolveColor_ = 0, resolveDepth_ = 0;
    GLuint layerFbo_ = 0, layerColor_ = 0;
    bool hasFrame_ = false;
    bool layerKept_ = false;
    bool layerWarm_ = false;
};

} // namespace frontend
