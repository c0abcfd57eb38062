// "ui-demo": a finished-looking interface over an empty scene: a money pill and sound and
// vibration buttons, a title, a card with rich text, a reward row, a slider with its value, a
// button that works and one that is locked (not interactable), and a hint with a tutorial hand.
#pragma once

#include "platform/core/Scene.h"

namespace frontend::demo {

void BuildUiDemo(platform::Scene& scene);

} // namespace frontend::demo
