/*
 * Hands the text to the platform's HTML colour parser and returns its verdict unchanged, ignoring
 * the component.
 */
#include "extension-library/EngineExtensions/ColorExtensions.h"

#include "platform/render/ColorUtility.h"

namespace Extensions::ColorExtensions {

bool TryGetColor(const platform::Component* /*cp*/, std::string_view hex, platform::Color& color) {
    return platform::ColorUtility::TryParseHtmlString(hex, color);
}

} // namespace Extensions::ColorExtensions
