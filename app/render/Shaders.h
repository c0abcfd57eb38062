// GLSL ES 3.00 sources of the renderer's programs. Every fragment stage writes premultiplied
// colour, blended with (ONE, ONE_MINUS_SRC_ALPHA).
#pragma once

namespace frontend::shaders {

// Lit or unlit meshes: a directional light with a soft wrap, hemisphere ambient and a faint
// highlight, so rounded edges read as rounded.
extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
// World-space text from the distance-field atlas, with an optional outline.
extern const char* const kTextVertex;
extern const char* const kTextFragment;
// Camera-facing particle quads: soft round dots.
extern const char* const kBillboardVertex;
extern const char* const kBillboardFragment;
// Screen-space interface: rectangles, rounded rectangles, circles and icons as distance
// functions (antialiased at any size, with border and soft shadow), and text glyphs.
extern const char* const kUiVertex;
extern const char* const kUiFragment;

} // namespace frontend::shaders
