// bake_font_atlas FILE: rasterises the printable ASCII characters of both font faces into a
// prebuilt atlas file, which keyrings then loads instead of rasterising them at start.
#include "app/render/FontAtlas.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: bake_font_atlas FILE\n");
        return 2;
    }
    frontend::FontAtlas atlas;
    std::string error;
    // No prebuilt atlas to start from: every glyph is rasterised here.
    if (!atlas.Load(error, "")) {
        std::fprintf(stderr, "bake_font_atlas: %s\n", error.c_str());
        return 1;
    }
    for (bool bold : {false, true})
        for (char32_t c = frontend::FontAtlas::kPrebuiltFirst; c <= frontend::FontAtlas::kPrebuiltLast; ++c)
            atlas.Get(c, bold);
    if (!atlas.Save(argv[1], error)) {
        std::fprintf(stderr, "bake_font_atlas: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
