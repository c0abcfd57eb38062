#include "app/render/FrameRenderer.h"

#include "platform/core/ComponentTypeCache.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/FrameChange.h"
#include "platform/render/Label.h"
#include "platform/render/LookDigest.h"
#include "platform/render/Renderer.h"
#include "platform/ui/RectTransform.h"

namespace frontend {

bool FrameRenderer::Init(int samples, std::string& error) {
    samples_ = samples;
    if (!atlas_.Load(error)) return false;
    if (!scene_.Init(error)) return false;
    if (!ui_.Init(error)) return false;
    return true;
}

size_t FrameRenderer::UnderVeil(std::span<const platform::UiItem> items, glm::ivec2 size) {
    for (size_t i = items.size(); i-- > 0;) {
        if (items[i].kind != platform::UiItem::Kind::Quad) continue;
        const platform::UiQuad& q = items[i].quad;
        const glm::vec2 lo = glm::min(q.min, q.max), hi = glm::max(q.min, q.max);
        if (q.shape == platform::SpriteShape::Rect && q.shadow <= 0 && q.borderWidth <= 0 && q.color.a > 0 &&
            lo.x <= 0 && lo.y <= 0 && hi.x >= static_cast<float>(size.x) &&
            hi.y >= static_cast<float>(size.y))
            return i + 1;
    }
    return 0;
}

namespace {

// The look of the frame in the target: the layer's look and the items drawn over it.
uint64_t LookAbove(uint64_t under, std::span<const platform::UiItem> above) {
    platform::LookHasher d;
    d.Add(under);
    for (const platform::UiItem& item : above)
        platform::AddItemLook(d, item);
    return d.Value();
}

} // namespace

uint64_t FrameRenderer::LookUnder(const platform::DrawList& list, size_t under) {
    // What SceneRenderer reads, as FrameChange counts it, without the interface's objects (their
    // look is the draw list's) and with where things stand kept apart, in now_.
    platform::LookHasher d;
    d.Add(platform::Screen::width), d.Add(platform::Screen::height);
    d.Add(static_cast<uint64_t>(under));
    for (size_t i = 0; i < under; ++i)
        platform::AddItemLook(d, list.ui[i]);
    platform::AddBillboardsLook(d, list.billboards);
    now_.clear();
    viewProjection_ = glm::mat4(1);
    if (!platform::Runtime::HasCurrent()) return d.Value();
    const platform::Scene& scene = platform::Scene::Current();
    const size_t room = 2 * scene.Objects().size() + 16;
    if (now_.capacity() < room) now_.reserve(2 * room);
    if (kept_.capacity() < room) kept_.reserve(2 * room);
    meshes_.Reserve(64);
    const platform::Camera* first = nullptr;
    const platform::Camera* main = nullptr;
    platform::DrawnPlace placed;
    for (const auto& object : scene.Objects()) {
        const platform::GameObject& o = *object;
        if (o.IsDestroyed() || !o.activeInHierarchy()) continue;
        if (dynamic_cast<const platform::RectTransform*>(&o.transform())) continue; // in the draw list
        for (const auto& component : o.Components()) {
            const platform::Component* c = component.get();
            if (c->IsDestroyed()) continue;
            if (const auto* r = platform::ComponentCast<const platform::Renderer>(c)) {
                platform::AddRendererLook(d, *r);
            } else if (const auto* l = platform::ComponentCast<const platform::Label>(c)) {
                platform::AddLabelLook(d, *l);
            } else if (const auto* cam = platform::ComponentCast<const platform::Camera>(c)) {
                d.Add(c), platform::AddCameraLook(d, *cam);
                if (cam->enabled()) {
                    if (!first) first = cam;
                    if (!main && o.tag == "MainCamera") main = cam;
                }
            } else if (const auto* light = platform::ComponentCast<const platform::Light>(c)) {
                d.Add(c), platform::AddLightLook(d, *light);
            }
            if (platform::PlaceOf(*c, meshes_, placed)) now_.push_back(placed);
        }
    }
    if (const platform::Camera* camera = main ? main : first)
        viewProjection_ = camera->ProjectionMatrix() * camera->ViewMatrix();
    return d.Value();
}

bool FrameRenderer::LayerHolds(uint64_t look) {
    if (!target_.HasLayer() || look != keptLook_ || now_.size() != kept_.size()) return false;
    const glm::vec2 halfScreen(static_cast<float>(platform::Screen::width) / 2,
                               static_cast<float>(platform::Screen::height) / 2);
    const float visible = platform::FrameChange::VisiblePixels();
    for (size_t k = 0; k < now_.size(); ++k) {
        if (now_[k].drawn != kept_[k].drawn) return false;
        if (platform::MovedOnScreen(viewProjection_, halfScreen, now_[k].world, kept_[k].world,
                                    now_[k].bounds) >= visible)
            return false;
    }
    return true;
}

bool FrameRenderer::Render(std::string& error) {
    const glm::ivec2 size(platform::Screen::width, platform::Screen::height);
    if (!target_.Prepare(size, samples_, error)) return false;
    platform::DrawList& list = platform::DrawList::Frame();
    const std::span<const platform::UiItem> items(list.ui);
    const size_t under = UnderVeil(items, size);
    const uint64_t look = under > 0 ? LookUnder(list, under) : 0;
    const bool layerHolds = under > 0 && LayerHolds(look);
    uint64_t whole = 0;
    if (layerHolds) {
        whole = LookAbove(look, items.subspan(under));
        if (shownValid_ && whole == shownLook_ && target_.HasFrame()) {
            // The picture in the target already is this frame's.
            lastUnder_ = Under::Unchanged;
            return true;
        }
    }
    if (!ui_.Warm() && target_.HasFrame()) {
        // From the second frame on, so that the first comes as soon as before; and before the
        // picture, whose clear (or resolve, or kept layer) covers the warmed corner pixel.
        target_.Resolve();
        if (!ui_.WarmUp(kWarmPerFrame, size, atlas_, fontTexture_, error)) return false;
    } else if (!target_.LayerWarm() && target_.HasFrame()) {
        // The frame after: the kept layer's buffer and copies, which the first frame with a veil
        // would pay otherwise (the picture is drawn as usual after them).
        if (!target_.WarmLayer(error)) return false;
    }
    bool drawn = true;
    shownValid_ = false;
    if (layerHolds) {
        target_.RestoreLayer();
        lastUnder_ = Under::Reused;
    } else {
        target_.BindForDrawing();
        scene_.Draw(platform::Scene::Current(), atlas_, fontTexture_, list.billboards);
        // The interface's shapes and glyphs smooth their own edges: drawn after the resolve, they
        // cost one sample a pixel.
        target_.Resolve();
        if (under > 0) {
            drawn =
                ui_.Draw(items.first(under), size, atlas_, fontTexture_, error) && target_.KeepLayer(error);
            keptLook_ = look;
            kept_.swap(now_);
            lastUnder_ = Under::DrawnAndKept;
        } else {
            target_.ForgetLayer();
            lastUnder_ = Under::Drawn;
        }
    }
    drawn = drawn && ui_.Draw(items.subspan(under), size, atlas_, fontTexture_, error);
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    if (drawn) target_.MarkDrawn();
    if (drawn && under > 0 && lastUnder_ == Under::DrawnAndKept) {
        // The same frame again (nothing moved since the layer, the same items above) is this one.
        whole = LookAbove(look, items.subspan(under));
    }
    shownLook_ = whole;
    shownValid_ = drawn && under > 0;
    return drawn;
}

} // namespace frontend
