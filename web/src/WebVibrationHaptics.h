// WebVibrationHaptics: haptic feedback in the browser, through navigator.vibrate.
//
// Phones vibrate at one strength, so the six types differ in length and rhythm: the light ones
// are a single short tick, the notifications (warning, success, failure) short patterns. Where
// the browser cannot vibrate (desktops, iOS) nothing happens.
#pragma once

#include "platform/haptics/Haptics.h"

#include <cstdint>
#include <span>

namespace web {

class WebVibrationHaptics : public platform::HapticBackend {
public:
    void Play(platform::HapticType type) override;
    // Milliseconds of vibration, pause, vibration, ... for a type.
    static std::span<const int32_t> PatternFor(platform::HapticType type);
};

} // namespace web
