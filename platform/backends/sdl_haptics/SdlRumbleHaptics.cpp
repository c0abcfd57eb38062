#include "platform/backends/sdl_haptics/SdlRumbleHaptics.h"

#include "platform/backends/sdl/SdlLibrary.h"
#include "platform/core/Log.h"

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
    std::string error;
    sdl_ = Sdl(error);
    initialized_ = sdl_ && sdl_->InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!initialized_)
        Debug::Log("Haptics: no game controller support (" + (sdl_ ? std::string(sdl_->GetError()) : error) +
                   ")");
}

SdlRumbleHaptics::~SdlRumbleHaptics() {
    for (void* c : controllers_)
        sdl_->GameControllerClose(Controller(c));
    if (initialized_) sdl_->QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlRumbleHaptics::Refresh() {
    if (!initialized_) return;
    sdl_->GameControllerUpdate();
    std::erase_if(controllers_, [this](void* c) {
        if (sdl_->GameControllerGetAttached(Controller(c))) return false;
        sdl_->GameControllerClose(Controller(c));
        return true;
    });
    const int joysticks = sdl_->NumJoysticks();
    if (joysticks == joysticksSeen_ && static_cast<int>(controllers_.size()) <= joysticks) return;
    joysticksSeen_ = joysticks;
    for (int i = 0; i < joysticks; ++i) {
        if (!sdl_->IsGameController(i)) continue;
        const SDL_JoystickID id = sdl_->JoystickGetDeviceInstanceID(i);
        const bool open = std::any_of(controllers_.begin(), controllers_.end(), [&](void* c) {
            return sdl_->JoystickInstanceID(sdl_->GameControllerGetJoystick(Controller(c))) == id;
        });
        if (!open)
            if (SDL_GameController* c = sdl_->GameControllerOpen(i)) controllers_.push_back(c);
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
        sdl_->GameControllerRumble(Controller(c), r.lowFrequency, r.highFrequency, r.milliseconds);
}

} // namespace platform
