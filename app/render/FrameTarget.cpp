/*
 * Owns the GL framebuffers a frame's picture passes through. Prepare builds them for a size and
 * sample count, drawing goes to drawFbo_, and Resolve brings the colour into resolveFbo_, from
 * which the layer is copied and Read takes its pixels. Without multisampling both names are one
 * framebuffer and Resolve just binds it. The kept layer is a third, colour-only buffer, made on
 * first need and dropped with the rest when the size or sample count changes. Prepare has to
 * succeed before the other steps, and copies leave resolveFbo_ bound with a full viewport, ready
 * for more drawing.
 */
#include "app/render/FrameTarget.h"

#include <algorithm>
#include <vector>

namespace frontend {
namespace {

// Leaves the new renderbuffer bound; the caller attaches it and owns the name, which Release
// deletes later.
GLuint MakeRenderbuffer(GLenum format, glm::ivec2 size, int samples) {
    GLuint rb = 0;
    gl::GenRenderbuffers(1, &rb);
    gl::BindRenderbuffer(GL_RENDERBUFFER, rb);
    if (samples > 1)
        gl::RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, size.x, size.y);
    else
        gl::RenderbufferStorage(GL_RENDERBUFFER, format, size.x, size.y);
    return rb;
}

// Leaves `fbo` bound whatever the result, and writes `error` only on failure, with `what` naming
// the framebuffer in the message.
bool Complete(GLuint fbo, const char* what, std::string& error) {
    gl::BindFramebuffer(GL_FRAMEBUFFER, fbo);
    const GLenum status = gl::CheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        error =
            std::string("the ") + what + " framebuffer is incomplete (status " + std::to_string(status) + ")";
        return false;
    }
    return true;
}

} // namespace

FrameTarget::~FrameTarget() {
    Release();
}

void FrameTarget::Release() {
    // Without multisampling drawFbo_ is the same name as resolveFbo_, so it is deleted once, by
    // the next line.
    if (drawFbo_ && drawFbo_ != resolveFbo_) gl::DeleteFramebuffers(1, &drawFbo_);
    if (resolveFbo_) gl::DeleteFramebuffers(1, &resolveFbo_);
    if (layerFbo_) gl::DeleteFramebuffers(1, &layerFbo_);
    for (GLuint* rb : {&drawColor_, &drawDepth_, &resolveColor_, &resolveDepth_, &layerColor_})
        if (*rb) gl::DeleteRenderbuffers(1, rb);
    // Zero marks a buffer as not made, which lets Release run again, as from the destructor,
    // without deleting a name twice.
    drawFbo_ = drawColor_ = drawDepth_ = resolveFbo_ = resolveColor_ = resolveDepth_ = 0;
    layerFbo_ = layerColor_ = 0;
    hasFrame_ = false;
    layerKept_ = false;
    layerWarm_ = false;
}

bool FrameTarget::Prepare(glm::ivec2 size, int samples, std::string& error) {
    GLint maxSamples = 0;
    gl::GetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // Clamped before the comparison below: asking for 8 where the driver allows 4 gives 4 each
    // time, and so matches samples_ instead of rebuilding every frame. One sample counts as none.
    samples = std::clamp(samples, 0, std::max(0, static_cast<int>(maxSamples)));
    if (samples == 1) samples = 0;
    // resolveFbo_ is tested too because Release leaves size_ as it was: after a call with an empty
    // size, the old size has to be built again.
    if (size == size_ && samples == samples_ && resolveFbo_) return true;
    Release();
    if (size.x <= 0 || size.y <= 0) {
        error = "the frame has no pixels";
        return false;
    }
    size_ = size;
    samples_ = samples;

    gl::GenFramebuffers(1, &resolveFbo_);
    gl::BindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
    resolveColor_ = MakeRenderbuffer(GL_RGBA8, size, 0);
    gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolveColor_);
    // The scene needs depth where it is drawn: here when resolveFbo_ is also the drawing target,
    // otherwise in the multisampled framebuffer below.
    if (samples == 0) {
        resolveDepth_ = MakeRenderbuffer(GL_DEPTH_COMPONENT24, size, 0);
        gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, resolveDepth_);
    }
    if (!Complete(resolveFbo_, "resolve", error)) return false;

    if (samples == 0) {
        drawFbo_ = resolveFbo_;
    } else {
        gl::GenFramebuffers(1, &drawFbo_);
        gl::BindFramebuffer(GL_FRAMEBUFFER, drawFbo_);
        drawColor_ = MakeRenderbuffer(GL_RGBA8, size, samples);
        drawDepth_ = MakeRenderbuffer(GL_DEPTH_COMPONENT24, size, samples);
        gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, drawColor_);
        gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, drawDepth_);
        if (!Complete(drawFbo_, "multisampled", error)) return false;
    }
    return true;
}

void FrameTarget::BindForDrawing() const {
    gl::BindFramebuffer(GL_FRAMEBUFFER, drawFbo_);
    gl::Viewport(0, 0, size_.x, size_.y);
}

void FrameTarget::Resolve() const {
    // Only colour is resolved; the multisampled depth stays behind, and resolveFbo_ has no depth
    // buffer in that case.
    if (drawFbo_ != resolveFbo_) {
        gl::BindFramebuffer(GL_READ_FRAMEBUFFER, drawFbo_);
        gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
        gl::BlitFramebuffer(0, 0, size_.x, size_.y, 0, 0, size_.x, size_.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    gl::BindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
    gl::Viewport(0, 0, size_.x, size_.y);
}

bool FrameTarget::MakeLayer(std::string& error) {
    if (!resolveFbo_) {
        error = "no frame to keep";
        return false;
    }
    if (layerFbo_) return true;
    gl::GenFramebuffers(1, &layerFbo_);
    gl::BindFramebuffer(GL_FRAMEBUFFER, layerFbo_);
    layerColor_ = MakeRenderbuffer(GL_RGBA8, size_, 0);
    gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, layerColor_);
    if (Complete(layerFbo_, "kept layer", error)) return true;
    // Made again at the next try rather than used incomplete.
    gl::DeleteFramebuffers(1, &layerFbo_);
    gl::DeleteRenderbuffers(1, &layerColor_);
    layerFbo_ = layerColor_ = 0;
    return false;
}

// Copies `part` from picture to layer when `keep`, else from layer to picture. GL's scissor test
// clips blits as well, so a whole copy needs it off, while a patch's copy passes the scissor's own
// rectangle.
void FrameTarget::CopyLayer(bool keep, const PixelRect& part) const {
    // The same size and format both ways: a plain copy of the pixels.
    gl::BindFramebuffer(GL_READ_FRAMEBUFFER, keep ? resolveFbo_ : layerFbo_);
    gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, keep ? layerFbo_ : resolveFbo_);
    const int x1 = part.x + part.width, y1 = part.y + part.height;
    gl::BlitFramebuffer(part.x, part.y, x1, y1, part.x, part.y, x1, y1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    gl::BindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
    gl::Viewport(0, 0, size_.x, size_.y);
}

// With a `part` and a layer already kept, only those pixels are refreshed, as the rest still
// holds. Otherwise the whole picture is copied.
bool FrameTarget::KeepLayer(std::string& error, const PixelRect* part) {
    if (part && layerKept_) {
        CopyLayer(true, *part);
        return true;
    }
    // Cleared first, so that a failure in MakeLayer does not leave a layer marked as kept.
    layerKept_ = false;
    if (!MakeLayer(error)) return false;
    CopyLayer(true, {0, 0, size_.x, size_.y});
    layerKept_ = layerWarm_ = true;
    return true;
}

void FrameTarget::RestoreLayer() const {
    CopyLayer(false, {0, 0, size_.x, size_.y});
}

bool FrameTarget::WarmLayer(std::string& error) {
    if (layerWarm_) return true;
    if (!MakeLayer(error)) return false;
    // All of the layer, so that every page of it is touched; one pixel back, enough to build
    // the other copy.
    CopyLayer(true, {0, 0, size_.x, size_.y});
    // This pixel was copied from the picture just above, so putting it back changes nothing there.
    CopyLayer(false, {0, 0, 1, 1});
    // What was copied here is just for warming, not a layer to start a frame from.
    layerKept_ = false;
    layerWarm_ = true;
    return true;
}

// Gives an empty image before any target is made. Alpha is dropped: a 2x2 picture is read as 16
// bytes and returned as 12.
RgbImage FrameTarget::Read() const {
    RgbImage image;
    if (!resolveFbo_) return image;
    std::vector<uint8_t> rgba(static_cast<size_t>(size_.x) * static_cast<size_t>(size_.y) * 4);
    gl::BindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
    gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl::ReadPixels(0, 0, size_.x, size_.y, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    image.width = size_.x;
    image.height = size_.y;
    image.pixels.resize(static_cast<size_t>(size_.x) * static_cast<size_t>(size_.y) * 3);
    // GL rows run from the bottom; images from the top.
    for (int y = 0; y < size_.y; ++y) {
        // With a height of 4, image row 0 comes from GL row 3 and row 3 from GL row 0.
        const uint8_t* src = &rgba[static_cast<size_t>(size_.y - 1 - y) * static_cast<size_t>(size_.x) * 4];
        uint8_t* dst = &image.pixels[static_cast<size_t>(y) * static_cast<size_t>(size_.x) * 3];
        for (int x = 0; x < size_.x; ++x) {
            dst[x * 3] = src[x * 4];
            dst[x * 3 + 1] = src[x * 4 + 1];
            dst[x * 3 + 2] = src[x * 4 + 2];
        }
    }
    return image;
}

} // namespace frontend
