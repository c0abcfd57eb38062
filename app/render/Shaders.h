// GLSL ES 3.00 sources of the renderer's programs. Every fragment stage writes premultiplied
// colour, blended with (ONE, ONE_MINUS_SRC_ALPHA).
#pragma once

#include <string>

namespace frontend::shaders {

// Lit or unlit meshes: a directional light with a soft wrap, hemisphere ambient and a faint
// highlight, so rounded edges read as rounded.
extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
// World labels, many in one draw: glyph quads placed in the world on the CPU, each with its
// label's outline; the distance field is cut as the interface's glyphs are.
extern const char* const kTextVertex;
extern const char* const kTextFragment;
// Camera-facing particle quads: soft round dots.
extern const char* const kBillboardVertex;
extern const char* const kBillboardFragment;
// Screen-space interface: rectangles, rounded rectangles, circles and icons as distance
// functions (antialiased at any size, with border and soft shadow), and text glyphs. One vertex
// stage; a fragment stage for each kind of item.
extern const char* const kUiVertex;
struct UiVariant {
    bool glyph = false;  // a glyph of the font atlas; else a shape:
    int shape = 0;       // 0 a box with rounded corners, else a platform::IconKind
    bool shadow = false; // the shape casts its soft shadow
};
std::string UiFragment(UiVariant variant);
// The flat inside of a box, where its distance function is known to be fully in: the fill
// colour premultiplied, plus a constant premultiplied colour in the border colour attribute (the
// shadow a translucent fill lets through; zero otherwise). Equal, pixel for pixel, to what the
// box's own program draws there.
extern const char* const kUiSolidFragment;

} // namespace frontend::shaders
