// SdlRumbleHaptics: haptic feedback as game-controller rumble (SDL2), for desktop builds.
//
// Each type has its own strength and length (RumbleFor): selections and light taps are brief
// flicks of the small motor, warnings and failures longer thumps of the large one. Every open
// controller rumbles; controllers plugged in or out are noticed at the next request. Without a
// controller the requests do nothing.
#pragma once

#include "platform/haptics/Haptics.h"

#include <cstdint>
#include <vector>

namespace platform {

struct SdlLibrary;

class SdlRumbleHaptics : public HapticBackend {
public:
    struct Rumble {
        uint16_t lowFrequency;  // strength of the large, low motor (0..65535)
        uint16_t highFrequency; // strength of the small, high motor
        uint32_t milliseconds;
    };
    static Rumble RumbleFor(HapticType type);

    // Starts SDL's game-controller subsystem (shared with the window, reference counted).
    SdlRumbleHaptics();
    ~SdlRumbleHaptics() override;
    SdlRumbleHaptics(const SdlRumbleHaptics&) = delete;
    SdlRumbleHaptics& operator=(const SdlRumbleHaptics&) = delete;

    void Play(HapticType type) override;
    // Controllers open now (after noticing plugs and unplugs).
    int ControllerCount();

private:
    void Refresh();
    const SdlLibrary* sdl_ = nullptr;
    bool initialized_ = false;
    std::vector<void*> controllers_; // SDL_GameController, opaque to keep SDL out of the header
    int joysticksSeen_ = -1;
};

} // namespace platform
