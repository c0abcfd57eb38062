#include "Project/Scripts/Managers/SettingsPanel.h"

#include "Project/Scripts/Core/BoardPalette.h"
#include "Project/Scripts/Managers/GameManager.h"
#include "Project/Scripts/Managers/Options.h"
#include "Project/Scripts/Managers/SaveKeys.h"
#include "Project/Scripts/Managers/Settings.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/Label.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

#include <utility>

namespace Project::Scripts::Managers {

namespace {

size_t IndexOf(SettingsPanel::Switch which) {
    return static_cast<size_t>(which);
}

constexpr SettingsPanel::Switch kAll[] = {
    SettingsPanel::Switch::Sound, SettingsPanel::Switch::Vibration, SettingsPanel::Switch::ReducedMotion,
    SettingsPanel::Switch::ColourSafeKeys, SettingsPanel::Switch::BatterySaver};

} // namespace

void SettingsPanel::OnEnable() {
    for (const Switch which : kAll)
        Show(which);
}

void SettingsPanel::Open() {
    gameObject().SetActive(true);
}

void SettingsPanel::Close() {
    gameObject().SetActive(false);
}

bool SettingsPanel::IsOn(Switch which) const {
    switch (which) {
    case Switch::Sound:
        return Options::Instance()->SoundsOn();
    case Switch::Vibration:
        return Options::Instance()->VibrationsOn();
    case Switch::ReducedMotion:
        return Settings::ReducedMotion();
    case Switch::ColourSafeKeys:
        return Settings::ColourSafeKeys();
    case Switch::BatterySaver:
        return Settings::BatterySaver();
    }
    return false;
}

void SettingsPanel::Toggle(Switch which) {
    const bool on = !IsOn(which);
    switch (which) {
    case Switch::Sound:
        Options::Instance()->ChangeSounds();
        break;
    case Switch::Vibration:
        Options::Instance()->ChangeVibrations();
        break;
    case Switch::ReducedMotion:
        Settings::SetReducedMotion(on);
        break;
    case Switch::ColourSafeKeys:
        Settings::SetColourSafeKeys(on);
        if (auto* palette = platform::FindObjectOfType<Core::BoardPalette>()) palette->Apply();
        break;
    case Switch::BatterySaver:
        Settings::SetBatterySaver(on);
        platform::Application::targetFrameRate = Settings::FrameRate();
        break;
    }
    Show(which);
}

void SettingsPanel::Show(Switch which) {
    const SwitchLook& look = switches[IndexOf(which)];
    const bool on = IsOn(which);
    if (platform::Image* track = look.track.Get()) track->color = on ? onTrack : kOffTrack;
    if (platform::RectTransform* knob = look.knob.Get())
        knob->anchoredPosition.x = on ? knobTravel : -knobTravel;
    if (platform::Label* state = look.state.Get()) state->SetText(on ? "ON" : "OFF");
}

void SettingsPanel::EraseProgress() {
    // The player's switches are not progress: they stay as they are (an absent one stays absent,
    // so that a default given by the front end still applies).
    SaveKeys::KeepSwitchesEraseRest();
    GameManager::Instance()->LoadLevel(true);
}

} // namespace Project::Scripts::Managers
