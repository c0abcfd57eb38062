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

#include <algorithm>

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

// The veil's colour as its flat program draws it: premultiplied, alpha within [0, 1].
glm::vec4 Premultiplied(const platform::Color& c) {
    const float a = std::clamp(c.a, 0.0f, 1.0f);
    return {c.r * a, c.g * a, c.b * a, a};
}

// The look of the frame in the target: the layer's look and the items drawn over it.
uint64_t LookAbove(uint64_t under, std::span<const platform::UiItem> above) {
    platform::LookHasher d;
    d.Add(under);
    for (const platform::UiItem& item : above)
        platform::AddItemLook(d, item);
    return d.Value();
}

// Whether what `drawn` draws may reach past its bounds (PlaceOf's): a mesh bent by its blend
// shapes, or a world label with lines below the first, tags that can change sizes or more
// characters than counted.
bool BoundsMayFallShort(const platform::Component* drawn) {
    if (const auto* r = platform::ComponentCast<const platform::SkinnedMeshRenderer>(drawn))
        return std::any_of(r->BlendShapeWeights().begin(), r->BlendShapeWeights().end(),
                           [](float w) { return w != 0; });
    const auto* label = platform::ComponentCast<const platform::Label>(drawn);
    return label && (label->text.size() > 64 || label->text.find('\n') != std::string::npos ||
                     (label->richText && label->text.find('<') != std::string::npos));
}

} // namespace

uint64_t FrameRenderer::LookUnder(const platform::DrawList& list, size_t under) {
    // What SceneRenderer reads, as FrameChange counts it, without the interface's objects (their
    // look is the draw list's) and without the particles (compared one by one): each item's own
    // look in nowItems_, each drawn thing's own look and place in now_, and the rest (screen,
    // cameras, light, the count of items) in nowRest_.
    if (nowItems_.capacity() < under) nowItems_.reserve(2 * under + 16);
    if (keptItems_.capacity() < under) keptItems_.reserve(2 * under + 16);
    nowItems_.clear();
    for (size_t i = 0; i < under; ++i) {
        platform::LookHasher own;
        platform::AddItemLook(own, list.ui[i]);
        ItemLook item;
        item.look = own.Value();
        item.bounded = UiRenderer::Reach(list.ui[i], item.lo, item.hi);
        nowItems_.push_back(item);
    }
    platform::LookHasher rest;
    rest.Add(platform::Screen::width), rest.Add(platform::Screen::height);
    rest.Add(static_cast<uint64_t>(under));
    // The look of it all: the rest and the items'.
    auto whole = [&] {
        nowRest_ = rest.Value();
        platform::LookHasher d;
        d.Add(nowRest_);
        for (const ItemLook& item : nowItems_)
            d.Add(item.look);
        return d.Value();
    };
    now_.clear();
    viewProjection_ = glm::mat4(1);
    if (!platform::Runtime::HasCurrent()) return whole();
    const platform::Scene& scene = platform::Scene::Current();
    const size_t room = 2 * scene.Objects().size() + 16;
    if (now_.capacity() < room) now_.reserve(2 * room);
    if (kept_.capacity() < room) kept_.reserve(2 * room);
    meshes_.Reserve(64);
    const platform::Camera* first = nullptr;
    const platform::Camera* main = nullptr;
    Thing thing;
    for (const auto& object : scene.Objects()) {
        const platform::GameObject& o = *object;
        if (o.IsDestroyed() || !o.activeInHierarchy()) continue;
        if (dynamic_cast<const platform::RectTransform*>(&o.transform())) continue; // in the draw list
        for (const auto& component : o.Components()) {
            const platform::Component* c = component.get();
            if (c->IsDestroyed()) continue;
            if (const auto* cam = platform::ComponentCast<const platform::Camera>(c)) {
                rest.Add(c), platform::AddCameraLook(rest, *cam);
                if (cam->enabled()) {
                    if (!first) first = cam;
                    if (!main && o.tag == "MainCamera") main = cam;
                }
            } else if (const auto* light = platform::ComponentCast<const platform::Light>(c)) {
                rest.Add(c), platform::AddLightLook(rest, *light);
            }
            if (!platform::PlaceOf(*c, meshes_, thing.place)) continue;
            platform::LookHasher own;
            if (const auto* r = platform::ComponentCast<const platform::Renderer>(c))
                platform::AddRendererLook(own, *r);
            else if (const auto* l = platform::ComponentCast<const platform::Label>(c))
                platform::AddLabelLook(own, *l);
            thing.look = own.Value();
            thing.loose = BoundsMayFallShort(c);
            now_.push_back(thing);
        }
    }
    if (const platform::Camera* camera = main ? main : first)
        viewProjection_ = camera->ProjectionMatrix() * camera->ViewMatrix();
    return whole();
}

namespace {

bool Overlap(const PixelRect& a, const PixelRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

PixelRect Union(const PixelRect& a, const PixelRect& b) {
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

int64_t Area(const PixelRect& r) {
    return int64_t{r.width} * r.height;
}

} // namespace

void FrameRenderer::Patches::Add(PixelRect r) {
    for (;;) {
        // Rectangles that overlap become one, so that no pixel is drawn twice.
        bool merged = false;
        for (size_t i = 0; i < count && !merged; ++i) {
            if (!Overlap(rects[i], r)) continue;
            r = Union(r, rects[i]);
            rects[i] = rects[--count];
            merged = true;
        }
        if (merged) continue;
        if (count < rects.size()) {
            rects[count++] = r;
            return;
        }
        // Full: into the one it grows least, taken out and added again.
        size_t best = 0;
        for (size_t i = 1; i < count; ++i)
            if (Area(Union(rects[i], r)) - Area(rects[i]) < Area(Union(rects[best], r)) - Area(rects[best]))
                best = i;
        r = Union(r, rects[best]);
        rects[best] = rects[--count];
    }
}

int64_t FrameRenderer::Patches::Pixels() const {
    int64_t pixels = 0;
    for (size_t i = 0; i < count; ++i)
        pixels += Area(rects[i]);
    return pixels;
}

void FrameRenderer::KeepBillboards(const std::vector<platform::Billboard>& billboards) {
    keptBillboards_.assign(billboards.begin(), billboards.end());
    platform::LookHasher d;
    platform::AddBillboardsLook(d, billboards);
    keptBillboardsLook_ = d.Value();
}

FrameRenderer::Change FrameRenderer::ChangeSinceKept(float visible,
                                                     std::span<const platform::Billboard> billboards) {
    if (nowRest_ != keptRest_ || nowItems_.size() != keptItems_.size()) return Change::Differs;
    const glm::vec2 screen(static_cast<float>(platform::Screen::width),
                           static_cast<float>(platform::Screen::height));
    patches_.count = 0;
    // Adds the whole pixels around [lo, hi], a pixel more on each side for the edges' smoothing.
    auto coverPixels = [&](glm::vec2 lo, glm::vec2 hi) {
        const glm::ivec2 from = glm::max(glm::ivec2(glm::floor(lo)) - 2, glm::ivec2(0));
        const glm::ivec2 to = glm::min(glm::ivec2(glm::ceil(hi)) + 2, glm::ivec2(screen));
        if (to.x > from.x && to.y > from.y) patches_.Add({from.x, from.y, to.x - from.x, to.y - from.y});
    };
    // The same around what a world matrix puts `bounds` at; false when there is no bounded answer.
    auto cover = [&](const glm::mat4& world, const platform::DrawnBounds& bounds) {
        glm::vec2 lo(screen), hi(0);
        if (!platform::ExtendOnScreen(viewProjection_, screen, world, bounds, lo, hi)) return false;
        coverPixels(lo, hi);
        return true;
    };
    auto coverThing = [&](const Thing& t) { return !t.loose && cover(t.place.world, t.place.bounds); };
    float most = 0;
    bool restyled = false;
    // Interface items whose look changed: drawn anew where they were and are.
    for (size_t i = 0; i < nowItems_.size(); ++i) {
        const ItemLook& a = nowItems_[i];
        const ItemLook& b = keptItems_[i];
        if (a.look == b.look) continue;
        if (!a.bounded || !b.bounded) return Change::Differs;
        restyled = true;
        coverPixels(a.lo, a.hi), coverPixels(b.lo, b.hi);
    }
    // Both lists follow the scene's order: a thing in one and not the other came or went.
    constexpr size_t kLookAhead = 16;
    for (size_t i = 0, j = 0; i < now_.size() || j < kept_.size();) {
        if (i < now_.size() && j < kept_.size() && now_[i].place.drawn == kept_[j].place.drawn) {
            const Thing& a = now_[i++];
            const Thing& b = kept_[j++];
            if (a.look != b.look) {
                restyled = true; // drawn anew wherever it was or is, however little it moved
            } else if (a.place.world != b.place.world) {
                const float by = platform::MovedOnScreen(viewProjection_, screen / 2.0f, a.place.world,
                                                         b.place.world, a.place.bounds);
                if (!(by >= 0)) return Change::Differs; // not a number: no place to patch
                most = std::max(most, by);
            } else {
                continue;
            }
            if (!coverThing(a) || !coverThing(b)) return Change::Differs;
            continue;
        }
        restyled = true;
        size_t found = j;
        if (i < now_.size())
            for (size_t d = 1; d <= kLookAhead && j + d < kept_.size() && found == j; ++d)
                if (kept_[j + d].place.drawn == now_[i].place.drawn) found = j + d;
        if (found > j) {
            for (; j < found; ++j) // gone
                if (!coverThing(kept_[j])) return Change::Differs;
        } else if (i < now_.size()) {
            if (!coverThing(now_[i++])) return Change::Differs; // came
        } else if (!coverThing(kept_[j++])) {
            return Change::Differs; // gone
        }
    }
    platform::LookHasher particles;
    platform::AddBillboardsLook(particles, billboards);
    if (particles.Value() != keptBillboardsLook_) {
        // Particles, those drawn and those gone: a cube of their size around each (turned to the
        // camera and spun in its plane, a billboard stays within it).
        restyled = true;
        const std::span<const platform::Billboard> kept(keptBillboards_);
        for (const std::span<const platform::Billboard> set : {billboards, kept})
            for (const platform::Billboard& b : set) {
                const float r = std::abs(b.size);
                if (!cover(glm::mat4(1), {b.position - glm::vec3(r), b.position + glm::vec3(r)}))
                    return Change::Differs;
            }
    }
    if (!restyled && (most < visible || !(most > 0))) return Change::Holds;
    if (patches_.count == 0) return Change::Holds; // all of it off the screen
    // Most of the screen: drawn whole, which clears at once rather than pixel by pixel.
    if (patches_.Pixels() * 5 > int64_t{platform::Screen::width} * platform::Screen::height * 3)
        return Change::Differs;
    return Change::Moved;
}

bool FrameRenderer::Render(std::string& error) {
    const glm::ivec2 size(platform::Screen::width, platform::Screen::height);
    if (!target_.Prepare(size, samples_, error)) return false;
    platform::DrawList& list = platform::DrawList::Frame();
    const std::span<const platform::UiItem> items(list.ui);
    const size_t under = UnderVeil(items, size);
    // Without a veil, the look of the whole picture (the scene and every item).
    const uint64_t look = LookUnder(list, under > 0 ? under : items.size());
    // Programs or the layer still to warm (below), which a picture drawn whole covers.
    const bool warmPending = target_.HasFrame() && !(ui_.Warm() && target_.LayerWarm());
    // Under a veil, against the kept layer, where movement below VisiblePixels waits; without
    // one, against the picture in the target, where any movement is drawn.
    const Change change = under > 0 && target_.HasLayer()
                              ? ChangeSinceKept(platform::FrameChange::VisiblePixels(), list.billboards)
                          : under == 0 && unveiledShown_ && target_.HasFrame() && !warmPending
                              ? ChangeSinceKept(0, list.billboards)
                              : Change::Differs;
    const uint64_t whole = change != Change::Differs ? LookAbove(look, items.subspan(under)) : 0;
    // The target shows the kept layer's look (where things stood then) and these items above it,
    // or, without a veil, this very picture.
    const bool aboveShown = under == 0 || (shownValid_ && whole == shownLook_ && target_.HasFrame());
    if (change == Change::Holds && aboveShown) {
        lastUnder_ = Under::Unchanged;
        return true;
    }
    bool warming = false;
    if (!ui_.Warm() && target_.HasFrame()) {
        // From the second frame on, so that the first comes as soon as before; and before the
        // picture, whose clear (or resolve, or kept layer) covers the warmed corner pixel.
        warming = true;
        target_.Resolve();
        if (!ui_.WarmUp(kWarmPerFrame, size, atlas_, fontTexture_, error)) return false;
    } else if (!target_.LayerWarm() && target_.HasFrame()) {
        // The frame after: the kept layer's buffer and copies, which the first frame with a veil
        // would pay otherwise (the picture is drawn as usual after them).
        warming = true;
        if (!target_.WarmLayer(error)) return false;
    }
    // Only where things moved: the rest of the target is the layer already, or the layer with these
    // items above (then they are drawn there only too). A multisampled picture is made again from
    // another buffer.
    const bool patch = change == Change::Moved && !redrawWhole && !warming && !target_.Multisampled();
    bool drawn = true;
    shownValid_ = false;
    unveiledShown_ = false;
    // The veil, a flat colour over the whole picture, is folded into the drawing of what it covers
    // (the clear, each fragment of the scene and of the items under it) rather than blended over
    // every pixel once more.
    const glm::vec4 veil = under > 0 && foldVeil ? Premultiplied(items[under - 1].quad.color) : glm::vec4(0);
    const size_t drawnUnder = under > 0 && foldVeil ? under - 1 : under;
    if (change == Change::Holds) {
        target_.RestoreLayer();
        lastUnder_ = Under::Reused;
    } else if (patch) {
        // Each rectangle as the whole picture would be there: the scene (only what reaches into
        // it), the items under the veil, kept, and the items above while they stay the same. The
        // scene is walked, sorted and laid out once for them all.
        scene_.Prepare(platform::Scene::Current(), atlas_, fontTexture_, list.billboards, veil);
        for (size_t i = 0; i < patches_.count && drawn; ++i) {
            const PixelRect& r = patches_.rects[i];
            target_.BindForDrawing();
            gl::Enable(GL_SCISSOR_TEST);
            gl::Scissor(r.x, r.y, r.width, r.height);
            scene_.DrawWithin(r, atlas_, fontTexture_);
            target_.Resolve();
            if (under > 0)
                drawn = ui_.Draw(items.first(drawnUnder), size, atlas_, fontTexture_, error, veil) &&
                        target_.KeepLayer(error, &r);
            if (aboveShown)
                drawn = drawn && ui_.Draw(items.subspan(under), size, atlas_, fontTexture_, error);
        }
        gl::Disable(GL_SCISSOR_TEST);
        keptRest_ = nowRest_;
        kept_.swap(now_);
        keptItems_.swap(nowItems_);
        KeepBillboards(list.billboards);
        lastUnder_ = Under::Patched;
        if (!aboveShown) {
            // Other items above: all of them, over all of the layer.
            target_.RestoreLayer();
            drawn = drawn && ui_.Draw(items.subspan(under), size, atlas_, fontTexture_, error);
        }
    } else {
        target_.BindForDrawing();
        scene_.Draw(platform::Scene::Current(), atlas_, fontTexture_, list.billboards, veil);
        // The interface's shapes and glyphs smooth their own edges: drawn after the resolve, they
        // cost one sample a pixel.
        target_.Resolve();
        if (under > 0) {
            drawn = ui_.Draw(items.first(drawnUnder), size, atlas_, fontTexture_, error, veil) &&
                    target_.KeepLayer(error);
            lastUnder_ = Under::DrawnAndKept;
        } else {
            target_.ForgetLayer();
            lastUnder_ = Under::Drawn;
        }
        keptRest_ = nowRest_;
        kept_.swap(now_);
        keptItems_.swap(nowItems_);
        KeepBillboards(list.billboards);
    }
    if (!patch) drawn = drawn && ui_.Draw(items.subspan(under), size, atlas_, fontTexture_, error);
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    if (drawn) target_.MarkDrawn();
    // The same frame again (nothing moved since the layer, the same items above) is this one.
    shownValid_ = drawn && under > 0;
    unveiledShown_ = drawn && under == 0;
    shownLook_ = !shownValid_ ? 0 : change != Change::Differs ? whole : LookAbove(look, items.subspan(under));
    return drawn;
}

} // namespace frontend
