// "render-demo": lit rounded keys with numbers, a ring, a translucent platform and a title, seen
// by a camera looking along +Z. A HitRecorder logs which key a tap hits.
#pragma once

#include "platform/core/Scene.h"

#include <array>

namespace frontend::demo {

// The numbers on the demo's keys, in order: objects "Key 2", "Key 4", ...
inline constexpr std::array<int, 6> kDemoKeyNumbers = {2, 4, 8, 16, 32, 64};

void BuildRenderDemo(platform::Scene& scene);

} // namespace frontend::demo
