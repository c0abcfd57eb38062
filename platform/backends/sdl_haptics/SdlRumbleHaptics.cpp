#include "platform/backends/sdl_haptics/SdlRumbleHaptics.h"

#include "platform/core/Log.h"

#include <SDL.h>
#include <algorithm>
#include <string>

namespace platform {

namespace {
SDL_GameController* Controller(void* p) {
    return static_cast<SDL_GameController*>(p);
}
} // namespace

SdlRumbleHaptics::Rumble SdlRumbleHaptics::RumbleFor(HapticType type) {
    switch (type) {
    case HapticType::Selection:
        return {0x0000, 0x3000, 20};
    case HapticType::Light:
        return {0x1800, 0x4000, 35};
    case HapticType::Medium:
        return {0x5000, 0x6000, 60};
    case HapticType::Warning:
        return {0x9000, 0x3000, 140};
    case HapticType::Success:
        return {0x4000, 0xA000, 160};
    case HapticType::Failure:
        return {0xC000, 0x2000, 260};
    }
    return {0, 0, 0};
}

SdlRumbleHaptics::SdlRumbleHaptics() {
    initialized_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!initialized_)
        Debug::Log(std::string("Haptics: no game controller support (") + SDL_GetError() + ")");
}

SdlRumbleHaptics::~SdlRumbleHaptics() {
    for (void* c : controllers_)
        SDL_GameControllerClose(Controller(c));
    if (initialized_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlRumbleHaptics::Refresh() {
    if (!initialized_) return;
    SDL_GameControllerUpdate();
    std::erase_if(controllers_, [](void* c) {
        if (SDL_GameControllerGetAttached(Controller(c))) return false;
        SDL_GameControllerClose(Controller(c));
        return true;
    });
    const int joysticks = SDL_NumJoysticks();
    if (joysticks == joysticksSeen_ && static_cast<int>(controllers_.size()) <= joysticks) return;
    joysticksSeen_ = joysticks;
    for (int i = 0; i < joysticks; ++i) {
        if (!SDL_IsGameController(i)) continue;
        const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(i);
        const bool open = std::any_of(controllers_.begin(), controllers_.end(), [&](void* c) {
            return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(Controller(c))) == id;
        });
        if (!open)
            if (SDL_GameController* c = SDL_GameControllerOpen(i)) controllers_.push_back(c);
    }
}

int SdlRumbleHaptics::ControllerCount() {
    Refresh();
    return static_cast<int>(controllers_.size());
}

void SdlRumbleHaptics::Play(HapticType type) {
    Refresh();
    const Rumble r = RumbleFor(type);
    for (void* c : controllers_)
        SDL_GameControllerRumble(Controller(c), r.lowFrequency, r.highFrequency, r.milliseconds);
}

} // namespace platform
