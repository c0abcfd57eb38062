// CanvasReferenceScaler: on the canvas object; on creation it gives the canvas scaler a reference
// resolution that follows the screen's aspect ratio, so that tall and wide phones alike see the
// portrait design at its intended width.
//
//   reference x = mainReferenceResolution.x * (screen width / screen height) / 0.4618
//   reference y = mainReferenceResolution.y
// At about 9 : 19.5 (0.4618) the reference width is the design width; wider screens get more.
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/CanvasScaler.h"

#include <glm/glm.hpp>

namespace Extensions {

class CanvasReferenceScaler : public platform::Behaviour<CanvasReferenceScaler> {
public:
    // The aspect ratio (width / height) at which the reference width equals the design width.
    static constexpr float kDesignAspect = 0.4618f;

    // Takes the canvas scaler on this object and adjusts it once.
    void Awake() override;

    // Scene data: the design resolution and the scaler settings copied onto the canvas scaler.
    void Configure(glm::vec2 mainReference, float match, platform::CanvasScaler::ScaleMode mode);

    // The reference resolution for a screen of `width` x `height` pixels.
    glm::vec2 ReferenceFor(int width, int height) const;

private:
    void AdjustReferenceResolution();

    platform::Ref<platform::CanvasScaler> canvasScaler;
    glm::vec2 mainReferenceResolution{1536, 2048};
    float matchWidthOrHeight = 0;
    platform::CanvasScaler::ScaleMode uiScaleMode = platform::CanvasScaler::ScaleMode::ScaleWithScreenSize;
};

} // namespace Extensions
