// FontTexture: the GL texture that mirrors a FontAtlas image. Sync() after laying out text and
// before drawing it uploads whatever glyphs were added meanwhile.
#pragma once

#include "app/render/FontAtlas.h"
#include "app/render/Gl.h"

namespace frontend {

class FontTexture {
public:
    FontTexture() = default;
    ~FontTexture();
    FontTexture(const FontTexture&) = delete;
    FontTexture& operator=(const FontTexture&) = delete;

    void Sync(FontAtlas& atlas);
    // Binds the texture to unit 0.
    void Bind() const;

private:
    GLuint texture_ = 0;
};

} // namespace frontend
