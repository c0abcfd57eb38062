// Colour parsing for components: the platform's HTML colour parser under a component's name.
#pragma once

#include "platform/core/Component.h"
#include "platform/render/Color.h"

#include <string_view>

namespace Extensions::ColorExtensions {

// Parses `hex` ("#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" or a colour name, see platform::ColorUtility)
// into `color`; false, with `color` untouched, when it is not a colour. `cp` is not used.
bool TryGetColor(const platform::Component* cp, std::string_view hex, platform::Color& color);

} // namespace Extensions::ColorExtensions
