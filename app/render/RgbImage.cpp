/*
 * Writes and reads PNG files through stb, whose code is compiled in here as static functions, with
 * compiler warnings silenced around it alone.
 */
#include "app/render/RgbImage.h"

#include <cerrno>
#include <cstring>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace frontend {

bool RgbImage::WritePng(const std::string& path, std::string& error) const {
    // stb will read height rows of width * 3 bytes, so a shorter buffer would be read past its
    // end: 4 by 2 pixels need 24 bytes.
    if (width <= 0 || height <= 0 ||
        pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 3) {
        error = "no image to write";
        return false;
    }
    // Cleared so that an error left by an earlier call is not given as the reason.
    errno = 0;
    if (!stbi_write_png(path.c_str(), width, height, 3, pixels.data(), width * 3)) {
        error = "cannot write " + path + (errno ? std::string(": ") + std::strerror(errno) : std::string());
        return false;
    }
    return true;
}

bool RgbImage::ReadPng(const std::string& path, RgbImage& out, std::string& error) {
    int w = 0, h = 0, channels = 0;
    // The last argument asks for 3 channels whatever the file holds; `channels` receives the
    // file's own count. On failure `out` is left as it was.
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &channels, 3);
    if (!data) {
        error = "cannot read " + path + ": " + stbi_failure_reason();
        return false;
    }
    out.width = w;
    out.height = h;
    out.pixels.assign(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
    stbi_image_free(data);
    return true;
}

} // namespace frontend
