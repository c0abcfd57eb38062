/*
 * Keeps each switch the same in four places: the member flag, the saved value, the platform's
 * audio or haptic state, and the pair of on and off objects. Start loads the flags from the store;
 * a Change method flips its flag first and derives the rest from it, ending in ProcessOptions,
 * which sets both pairs from the flags alone.
 */
#include "Project/Scripts/Managers/Options.h"

#include "Project/Scripts/Managers/SaveKeys.h"
#include "platform/audio/Audio.h"
#include "platform/haptics/Haptics.h"

namespace Project::Scripts::Managers {

namespace {
// An unset reference is skipped, so a switch still works without its objects.
void SetActive(const platform::Ref<platform::GameObject>& object, bool active) {
    if (platform::GameObject* go = object.Get()) go->SetActive(active);
}
} // namespace

void Options::Start() {
    _soundsOn = SaveKeys::Get(SaveKeys::kSounds);
    _vibrationsOn = SaveKeys::Get(SaveKeys::kVibrations);
    platform::AudioListener::SetPause(!_soundsOn);
    platform::Haptics::SetEnabled(_vibrationsOn);
    ProcessOptions();
}

void Options::ChangeSounds() {
    _soundsOn = !_soundsOn;
    SaveKeys::Set(SaveKeys::kSounds, _soundsOn);
    platform::AudioListener::SetPause(!_soundsOn);
    ProcessOptions();
}

void Options::ChangeVibrations() {
    _vibrationsOn = !_vibrationsOn;
    // The global switch follows this one; it is set rather than flipped so that the two can
    // never drift apart.
    platform::Haptics::SetEnabled(_vibrationsOn);
    SaveKeys::Set(SaveKeys::kVibrations, _vibrationsOn);
    ProcessOptions();
}

void Options::ProcessOptions() {
    SetActive(vibrations[0], _vibrationsOn);
    SetActive(vibrations[1], !_vibrationsOn);
    SetActive(sounds[0], _soundsOn);
    SetActive(sounds[1], !_soundsOn);
}

} // namespace Project::Scripts::Managers
