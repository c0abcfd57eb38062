#include "Project/Scripts/Managers/Options.h"

#include "platform/audio/Audio.h"
#include "platform/haptics/Haptics.h"
#include "platform/prefs/PlayerPrefs.h"

namespace Project::Scripts::Managers {

namespace {
void SetActive(const platform::Ref<platform::GameObject>& object, bool active) {
    if (platform::GameObject* go = object.Get()) go->SetActive(active);
}
} // namespace

void Options::Start() {
    _soundsOn = platform::PlayerPrefs::GetInt("Sounds", 1) != 0;
    _vibrationsOn = platform::PlayerPrefs::GetInt("Vibrations", 1) != 0;
    platform::AudioListener::SetPause(!_soundsOn);
    platform::Haptics::SetEnabled(_vibrationsOn);
    ProcessOptions();
}

void Options::ChangeSounds() {
    _soundsOn = !_soundsOn;
    platform::PlayerPrefs::SetInt("Sounds", _soundsOn ? 1 : 0);
    platform::AudioListener::SetPause(!_soundsOn);
    ProcessOptions();
}

void Options::ChangeVibrations() {
    _vibrationsOn = !_vibrationsOn;
    // The global switch follows this one; it is set rather than flipped so that the two can
    // never drift apart.
    platform::Haptics::SetEnabled(_vibrationsOn);
    platform::PlayerPrefs::SetInt("Vibrations", _vibrationsOn ? 1 : 0);
    ProcessOptions();
}

void Options::ProcessOptions() {
    SetActive(vibrations[0], _vibrationsOn);
    SetActive(vibrations[1], !_vibrationsOn);
    SetActive(sounds[0], _soundsOn);
    SetActive(sounds[1], !_soundsOn);
}

} // namespace Project::Scripts::Managers
