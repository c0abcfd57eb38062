// FrameChange: whether a frame shows anything the frame on screen does not, for the front ends
// that draw only then (an interactive window, the browser page). A phone's battery goes into
// frames that redraw a still picture; ticking the game costs a fraction of drawing it.
//
// What the renderer reads falls in two parts:
//   the look: the screen size; which objects are active and under which parent; cameras (their
//     pose, field of view, clip planes, background) and the light; renderers (enabled, mesh and
//     its version, material colour and shading, blend shape weights) and world labels (text and
//     its look); the frame's draw list (interface shapes and text, particle billboards);
//   the places: where each renderer and world label stands (its world matrix).
// ShouldDraw answers true when the look changed in any way (a digest of it differs: every step
// of the digest is a bijection of its state, so one changed value can never cancel out), or when
// anything drawn moved by half a pixel or more on screen since the frame on screen was drawn
// (the corners of its bounds, seen by the camera; on a dense screen half a pixel of a 160-dpi
// one, Screen::dpi). Movement below that is not drawn until it adds up: keys rocking a few degrees a second
// redraw a few times a second, not sixty, while a key flying to its ring draws every frame. Tweens,
// particles, animators, routines and Update moving things, input, resizes and new label text all reach it
// without raising anything by hand; a change outside it (a new GL context, a new render scale, a picture on
// screen that was lost) is asked for with Raise.
//
// A field the renderer comes to read (of a label, a material, the draw list) belongs in the look:
// LookDigest.cpp adds each one by name (for the veil layer of frontend::FrameRenderer too), and
// tests/frame_change has a case for each.
//
// ShouldDraw allocates nothing once its tables have grown to the scene (they keep their room);
// headless, offscreen and scripted runs never ask it and draw every frame.
#pragma once

#include <cstdint>

namespace platform {

class FrameChange {
public:
    // Movement on screen that is drawn at once, in pixels of a 160-dpi screen (so more pixels on a
    // denser one, never fewer); less waits until it adds up.
    static constexpr float kVisiblePixels = 0.5f;
    // kVisiblePixels in pixels of this screen (Screen::dpi).
    static float VisiblePixels();

    // The digest of everything the current frame shows, places included: the current scene,
    // DrawList::Frame() and the screen size. Equal digests, equal pictures.
    static uint64_t Digest();
    // The next ShouldDraw answers true whatever the frame shows.
    static void Raise();
    // For a front end's render phase: true when this frame must be drawn (its look differs from
    // the frame on screen, something drawn moved visibly since then, nothing was drawn yet, or
    // Raise was called); this frame then becomes the one on screen. Counts the frames asked about
    // and those drawn.
    static bool ShouldDraw();

    // Frames asked about and frames drawn, since the process started; safe to read from another
    // thread (benchmarks watch a running game).
    static int64_t FramesAsked();
    static int64_t FramesDrawn();
};

} // namespace platform
