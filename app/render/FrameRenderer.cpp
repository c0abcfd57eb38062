#include "app/render/FrameRenderer.h"

#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/render/DrawList.h"

namespace frontend {

bool FrameRenderer::Init(int samples, std::string& error) {
    samples_ = samples;
    if (!atlas_.Load(error)) return false;
    if (!scene_.Init(error)) return false;
    if (!ui_.Init(error)) return false;
    return true;
}

bool FrameRenderer::Render(std::string& error) {
    const glm::ivec2 size(platform::Screen::width, platform::Screen::height);
    if (!target_.Prepare(size, samples_, error)) return false;
    target_.BindForDrawing();
    const platform::DrawList& list = platform::DrawList::Frame();
    scene_.Draw(platform::Scene::Current(), atlas_, fontTexture_, list.billboards);
    // The interface's shapes and glyphs smooth their own edges: drawn after the resolve, they
    // cost one sample a pixel.
    target_.Resolve();
    const bool drawn = ui_.Draw(list.ui, size, atlas_, fontTexture_, error);
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    if (drawn) target_.MarkDrawn();
    return drawn;
}

} // namespace frontend
