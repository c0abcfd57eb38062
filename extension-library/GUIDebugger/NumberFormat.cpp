#include "extension-library/GUIDebugger/NumberFormat.h"

#include <charconv>
#include <cmath>

namespace Extensions {

namespace {

// Not-a-number and the infinities, or nullptr for a finite value.
const char* NonFinite(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    return nullptr;
}

} // namespace

std::string NumberFormat::Fixed(double value, int decimals) {
    if (const char* text = NonFinite(value)) return text;
    if (decimals < 0) decimals = 0;
    if (decimals > 9) decimals = 9;
    double rounded = value;
    // Beyond this magnitude a double has no fractional digits left to round.
    if (std::fabs(value) < 1e15) {
        const double scale = std::pow(10.0, decimals);
        rounded = std::round(std::fabs(value) * scale) / scale; // std::round: half away from zero
        if (rounded == 0) return decimals == 0 ? "0" : "0." + std::string(static_cast<size_t>(decimals), '0');
        if (value < 0) rounded = -rounded;
    }
    char buffer[400]; // room for the largest double in fixed notation
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, rounded, std::chars_format::fixed, decimals);
    return error == std::errc() ? std::string(buffer, end) : "";
}

std::string NumberFormat::Float(float value) {
    if (const char* text = NonFinite(value)) return text;
    char buffer[32];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (error != std::errc()) return "";
    return std::string(buffer, end);
}

} // namespace Extensions
