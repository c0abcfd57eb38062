/*
 * Fits the canvas scaler's reference resolution to the screen. Awake finds the scaler and applies
 * the settings once; Configure only stores its values, so it has to run before Awake for them to
 * reach the scaler.
 */
#include "extension-library/Input/CanvasReferenceScaler.h"

#include "platform/core/GameObject.h"
#include "platform/input/Input.h"

namespace Extensions {

void CanvasReferenceScaler::Awake() {
    canvasScaler = gameObject().GetComponent<platform::CanvasScaler>();
    AdjustReferenceResolution();
}

void CanvasReferenceScaler::Configure(glm::vec2 mainReference, float match,
                                      platform::CanvasScaler::ScaleMode mode) {
    mainReferenceResolution = mainReference;
    matchWidthOrHeight = match;
    uiScaleMode = mode;
}

glm::vec2 CanvasReferenceScaler::ReferenceFor(int width, int height) const {
    // A screen with no height yet keeps the design resolution instead of dividing by zero.
    if (height <= 0) return mainReferenceResolution;
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    // With the default 1536 x 2048 design, a 1080 x 1920 screen has aspect 0.5625 and gets 1536 x
    // 0.5625 / 0.4618, about 1871, by 2048.
    return {mainReferenceResolution.x * aspect / kDesignAspect, mainReferenceResolution.y};
}

void CanvasReferenceScaler::AdjustReferenceResolution() {
    platform::CanvasScaler* scaler = canvasScaler.Get();
    if (!scaler) return;
    scaler->uiScaleMode = uiScaleMode;
    scaler->matchWidthOrHeight = matchWidthOrHeight;
    scaler->referenceResolution = ReferenceFor(platform::Screen::width, platform::Screen::height);
}

} // namespace Extensions
