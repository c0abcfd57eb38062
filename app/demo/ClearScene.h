// "clear": a camera and nothing else, so a frame only clears the screen and hands it on, every
// frame (its look changes each frame). Its frame time is the floor under every other scene at
// the same size (the benchmarks' yardstick).
#pragma once

#include "platform/core/Scene.h"

namespace frontend::demo {

void BuildClearScene(platform::Scene& scene);

} // namespace frontend::demo
