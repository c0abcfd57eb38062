#include "app/render/FontTexture.h"

namespace frontend {

FontTexture::~FontTexture() {
    if (texture_) gl::DeleteTextures(1, &texture_);
}

void FontTexture::Sync(FontAtlas& atlas) {
    gl::ActiveTexture(GL_TEXTURE0);
    if (!texture_) gl::GenTextures(1, &texture_);
    gl::BindTexture(GL_TEXTURE_2D, texture_);
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const int size = atlas.Size();
    if (atlas.TakeResized()) {
        gl::TexImage2D(GL_TEXTURE_2D, 0, GL_R8, size, size, 0, GL_RED, GL_UNSIGNED_BYTE,
                       atlas.Pixels().data());
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        int first = 0, last = 0;
        atlas.TakeDirtyRows(first, last); // all of it went up already
        return;
    }
    int first = 0, last = 0;
    if (atlas.TakeDirtyRows(first, last))
        gl::TexSubImage2D(GL_TEXTURE_2D, 0, 0, first, size, last - first, GL_RED, GL_UNSIGNED_BYTE,
                          atlas.Pixels().data() + static_cast<size_t>(first) * static_cast<size_t>(size));
}

void FontTexture::Bind() const {
    gl::ActiveTexture(GL_TEXTURE0);
    gl::BindTexture(GL_TEXTURE_2D, texture_);
}

} // namespace frontend
