/*
 * Maps each haptic type to a fixed vibration pattern and hands it to the JavaScript import as a
 * pointer and an element count.
 */
#include "web/src/WebVibrationHaptics.h"

#include "web/src/JsImports.h"

namespace web {

std::span<const int32_t> WebVibrationHaptics::PatternFor(platform::HapticType type) {
    // Static storage keeps these arrays alive after the return, since the span only points at
    // them.
    static constexpr int32_t kSelection[] = {8};
    static constexpr int32_t kLight[] = {15};
    static constexpr int32_t kMedium[] = {30};
    static constexpr int32_t kWarning[] = {40, 60, 40};
    static constexpr int32_t kSuccess[] = {20, 60, 40};
    // Odd lengths end on a vibration; this one lasts 50+40+50+40+80 = 260 ms.
    static constexpr int32_t kFailure[] = {50, 40, 50, 40, 80};
    switch (type) {
    case platform::HapticType::Selection:
        return kSelection;
    case platform::HapticType::Light:
        return kLight;
    case platform::HapticType::Medium:
        return kMedium;
    case platform::HapticType::Warning:
        return kWarning;
    case platform::HapticType::Success:
        return kSuccess;
    case platform::HapticType::Failure:
        return kFailure;
    }
    // A value outside the cases gives an empty span, which Play skips.
    return {};
}

void WebVibrationHaptics::Play(platform::HapticType type) {
    const std::span<const int32_t> pattern = PatternFor(type);
    if (!pattern.empty()) kr_vibrate(pattern.data(), static_cast<int32_t>(pattern.size()));
}

} // namespace web
