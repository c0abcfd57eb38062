// FrameRenderer: one frame's picture. Draws the current scene (SceneRenderer) into a FrameTarget
// the size of platform::Screen, resolves it, and draws the frame's draw list (UiRenderer) over
// the resolved image.
//
// A panel lays a veil over the whole screen (a flat rectangle covering it) and draws its card
// above. What lies under the last veil (the 3D scene, its particles and the interface items up to
// and with the veil) is kept as a layer of the target, and later frames start from it while it
// would look the same: nothing under the veil changed its look (as platform::FrameChange counts
// the look) and nothing drawn moved by FrameChange::VisiblePixels() or more on screen since the
// layer was drawn. An open panel then costs its own items, not the scene again (and nothing
// while those stay the same too); keys rocking slowly under it are drawn again a few times a
// second, as an interactive window draws them.
//
// Without a veil the picture in the target is compared alike, for any movement at all (a still
// picture stays as it is). Either way, when what changed are only the looks (a renderer's or a
// world label's own) and places of drawn things, things coming or going, particles, and the looks
// of interface quads under the veil (or, without one, any), not the camera, the light, interface
// text or the number of items, the frame is patched: drawn again only within the pixels those
// things, particles and quads covered and cover now (their bounds on screen, old and new), in up
// to eight rectangles, each with a scissor and only the meshes that reach into it; the layer and
// the picture in the target hold the rest already, so the scene, the items under the veil and,
// while they stay the same, the items above drawn within those pixels give the pixels of drawing
// them all (a scissor changes no pixel within it). A patch of most of the screen, or one over a
// multisampled target (its picture is resolved from another buffer each frame), is drawn whole.
//
// When the picture under the veil is drawn, the veil is not a pass of its own: out = under·(1−a)
// + veil·a is linear, so the scene's clear is that of the veiled background and every fragment
// drawn under it (scene and interface items, premultiplied, blended over what is veiled already)
// is veiled as it is written, which gives the same pixels, within a rounding step, without blending
// 2.5 million pixels once more at 1080x2340.
//
// The interface's programs are drawn once, invisibly, over the frames after the first (a few a
// frame), and the kept layer is made and copied once in the frame after them, so that opening a
// panel never waits for a software rasteriser to compile a program or to allocate and first
// touch the layer (about 6 ms at 1080x2340 on llvmpipe).
//
// Needs a current GL context with the gl:: functions loaded (a Display).
#pragma once

#include "app/render/FontAtlas.h"
#include "app/render/FontTexture.h"
#include "app/render/FrameTarget.h"
#include "app/render/SceneRenderer.h"
#include "app/render/UiRenderer.h"

#include "platform/render/DrawList.h"
#include "platform/render/LookDigest.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <glm/glm.hpp>
#include <span>
#include <string>
#include <vector>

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
    UiRenderer& Ui() { return ui_; }

    // How the last frame came about: the scene drawn and no veil, the scene drawn and kept under
    // a veil, a kept layer used again with the items above it drawn over, or nothing drawn (the
    // target already held this very frame: the same layer, the same items above).
    // Patched: the kept layer, or the picture without a veil, drawn again only where things
    // changed, within the pixels around them.
    enum class Under { Drawn, DrawnAndKept, Patched, Reused, Unchanged };
    Under LastUnder() const { return lastUnder_; }

    // Items [0, n) of `items` lie under the last veil (n counts the veil); 0 without one. A veil
    // is a rectangle with no border or shadow and some colour covering the whole `size`.
    static size_t UnderVeil(std::span<const platform::UiItem> items, glm::ivec2 size);
    // Programs warmed per frame until all are: each costs a software rasteriser a few milliseconds.
    static constexpr int kWarmPerFrame = 2;
    // Off: the veil is drawn over the picture as a blended quad of its own (the reference the
    // folded veil is held to).
    bool foldVeil = true;
    // On: a picture whose things moved is drawn again whole (the reference a patched one is held
    // to).
    bool redrawWhole = false;

private:
    // The look of the scene and of the first `under` items, kept apart as ChangeSinceKept compares
    // them (into nowRest_, nowItems_ and now_).
    uint64_t LookUnder(const platform::DrawList& list, size_t under);
    // How this frame's scene and items (nowRest_, nowItems_, now_) differ from the kept layer, or
    // the picture without a veil (keptRest_, keptItems_, kept_, keptBillboards_): not at all, or
    // only by things moving less than `visible` pixels; only in the looks and places of things,
    // particles and quads, within patches_ (the pixels they covered then and cover now);
    // otherwise.
    enum class Change { Holds, Moved, Differs };
    Change ChangeSinceKept(float visible, std::span<const platform::Billboard> billboards);
    // Rectangles of the frame to draw again, none overlapping another; a few at most (each
    // draws what reaches into it), so that things far apart do not make one rectangle of all
    // that lies between them.
    struct Patches {
        std::array<PixelRect, 8> rects{};
        size_t count = 0;
        void Add(PixelRect r);
        int64_t Pixels() const;
    };
    Patches patches_;
    // Keeps this frame's particles as the layer's (or picture's).
    void KeepBillboards(const std::vector<platform::Billboard>& billboards);

    FontAtlas atlas_;
    FrameTarget target_;
    FontTexture fontTexture_;
    SceneRenderer scene_;
    UiRenderer ui_;
    int samples_ = 0;
    // The target shows a picture without a veil, which keptRest_, keptItems_ and kept_ describe
    // (as they describe the kept layer under a veil).
    bool unveiledShown_ = false;
    uint64_t shownLook_ = 0; // the layer's look and the items above, of the frame in the target
    bool shownValid_ = false;
    Under lastUnder_ = Under::Drawn;
    glm::mat4 viewProjection_{1};
    // A drawn thing: where it stands, its own look (a renderer's or a world label's) and whether
    // it may draw past its bounds.
    struct Thing {
        platform::DrawnPlace place;
        uint64_t look = 0;
        bool loose = false;
    };
    // The things drawn in the layer (or picture), and now; kept for their room: no allocation
    // once grown.
    std::vector<Thing> kept_, now_;
    // An interface item under the veil (or, without one, any): its look and the pixels it may
    // draw (`bounded`: quads, whose reach is known).
    struct ItemLook {
        uint64_t look = 0;
        bool bounded = false;
        glm::vec2 lo{0}, hi{0};
    };
    // Those of the layer (or picture), and now, with the look of all else (screen, camera,
    // light, the count of items): kept for their room as kept_ and now_ are.
    std::vector<ItemLook> keptItems_, nowItems_;
    uint64_t keptRest_ = 0, nowRest_ = 0;
    // The particles of the layer (or picture), and their look.
    std::vector<platform::Billboard> keptBillboards_;
    uint64_t keptBillboardsLook_ = 0;
    platform::MeshBounds meshes_;
};

} // namespace frontend
