#include "platform/render/ColorUtility.h"

#include <cctype>
#include <cmath>
#include <cstdint>

namespace platform {
namespace {

struct NamedColor {
    const char* name;
    uint32_t rgb;
};

constexpr NamedColor kNames[] = {
    {"red", 0xFF0000},       {"cyan", 0x00FFFF},   {"blue", 0x0000FF},    {"darkblue", 0x0000A0},
    {"lightblue", 0xADD8E6}, {"purple", 0x800080}, {"yellow", 0xFFFF00},  {"lime", 0x00FF00},
    {"fuchsia", 0xFF00FF},   {"white", 0xFFFFFF},  {"silver", 0xC0C0C0},  {"grey", 0x808080},
    {"gray", 0x808080},      {"black", 0x000000},  {"orange", 0xFFA500},  {"brown", 0xA52A2A},
    {"maroon", 0x800000},    {"green", 0x008000},  {"olive", 0x808000},   {"navy", 0x000080},
    {"teal", 0x008080},      {"aqua", 0x00FFFF},   {"magenta", 0xFF00FF},
};

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

float Channel(uint32_t byte) {
    return static_cast<float>(byte) / 255.0f;
}

uint32_t Byte(float channel) {
    const float c = channel > 0 ? (channel < 1 ? channel : 1) : 0; // NaN becomes 0
    return static_cast<uint32_t>(std::lround(c * 255.0f));
}

void AppendHex(std::string& out, uint32_t byte) {
    const char* digits = "0123456789ABCDEF";
    out += digits[(byte >> 4) & 0xF];
    out += digits[byte & 0xF];
}

} // namespace

bool ColorUtility::TryParseHtmlString(std::string_view htmlString, Color& color) {
    if (!htmlString.empty() && htmlString[0] == '#') {
        const std::string_view digits = htmlString.substr(1);
        const size_t n = digits.size();
        if (n != 3 && n != 4 && n != 6 && n != 8) return false;
        uint32_t channels[4] = {0, 0, 0, 255};
        const size_t perChannel = n <= 4 ? 1 : 2;
        for (size_t i = 0; i < n / perChannel; ++i) {
            uint32_t value = 0;
            for (size_t k = 0; k < perChannel; ++k) {
                const int d = HexDigit(digits[i * perChannel + k]);
                if (d < 0) return false;
                value = value * 16 + static_cast<uint32_t>(d);
            }
            channels[i] = perChannel == 1 ? value * 17 : value; // "F" stands for "FF"
        }
        color = {Channel(channels[0]), Channel(channels[1]), Channel(channels[2]), Channel(channels[3])};
        return true;
    }
    for (const NamedColor& named : kNames) {
        if (!EqualsIgnoringCase(htmlString, named.name)) continue;
        color = {Channel(named.rgb >> 16 & 0xFF), Channel(named.rgb >> 8 & 0xFF), Channel(named.rgb & 0xFF),
                 1};
        return true;
    }
    return false;
}

std::string ColorUtility::ToHtmlStringRGB(const Color& color) {
    std::string out;
    for (float c : {color.r, color.g, color.b})
        AppendHex(out, Byte(c));
    return out;
}

std::string ColorUtility::ToHtmlStringRGBA(const Color& color) {
    std::string out = ToHtmlStringRGB(color);
    AppendHex(out, Byte(color.a));
    return out;
}

} // namespace platform
