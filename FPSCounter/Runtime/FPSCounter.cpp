#include "FPSCounter/Runtime/FPSCounter.h"

#include "extension-library/GUIDebugger/NumberFormat.h"
#include "platform/core/Time.h"
#include "platform/render/Label.h"

namespace Extensions {

void FPSCounter::Update() {
    deltaTime += (platform::Time::unscaledDeltaTime - deltaTime) * 0.1f;
    // The first frames of a run may have no duration yet: the rate is then infinite, shown as such.
    const float rate = 1.0f / deltaTime;
    platform::Label* label = fpsText.Get();
    if (!label) return;
    label->color = rate < 25 ? RedColor : rate < 35 ? OrangeColor : GreenColor;
    label->SetText("MS: " + NumberFormat::Fixed(deltaTime * 1000.0, 1) +
                   "\nFPS:  " + NumberFormat::Fixed(rate, 0));
}

void FPSCounter::UpdateLevelText(std::optional<std::string> levelName) {
    if (platform::Label* label = levelNameText.Get()) label->SetText(levelName.value_or(std::string()));
}

} // namespace Extensions
