// Options: the player's sound and vibration switches, saved under SaveKeys::kSounds and kVibrations.
//
//   Start              reads the saved switches (any non-zero value is on) and applies them:
//                      sound off pauses all audio output, vibration sets the global haptic switch
//   ChangeSounds       flips sound, saves it, pauses or runs the audio output
//   ChangeVibrations   flips vibration, saves it, flips the global haptic switch
//   vibrations/sounds  [0] is shown while the switch is on, [1] while it is off
// The settings panel flips the same two switches through ChangeSounds and ChangeVibrations.
#pragma once

#include "extension-library/Singletons/MonoSingleton.h"

#include <array>

namespace Project::Scripts::Managers {

class Options : public Extensions::MonoSingleton<Options> {
public:
    std::array<platform::Ref<platform::GameObject>, 2> vibrations; // on object, off object
    std::array<platform::Ref<platform::GameObject>, 2> sounds;     // on object, off object

    void Start() override;

    void ChangeSounds();
    void ChangeVibrations();

    bool SoundsOn() const { return _soundsOn; }
    bool VibrationsOn() const { return _vibrationsOn; }

private:
    void ProcessOptions();

    bool _soundsOn = true;
    bool _vibrationsOn = true;
};

} // namespace Project::Scripts::Managers
