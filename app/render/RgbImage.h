// RgbImage: 8-bit RGB pixels, rows from the top, as screenshots are stored.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace frontend {

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels; // width * height * 3

    // x from the left, y from the top.
    Rgb At(int x, int y) const {
        const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }
    // Writes a PNG file; false with a reason in `error`.
    bool WritePng(const std::string& path, std::string& error) const;
    // Reads a PNG file (tests, tools); false with a reason in `error`.
    static bool ReadPng(const std::string& path, RgbImage& out, std::string& error);
};

} // namespace frontend
