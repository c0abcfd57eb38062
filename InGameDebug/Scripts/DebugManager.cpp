#include "InGameDebug/Scripts/DebugManager.h"

#include "extension-library/GUIDebugger/NumberFormat.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/Label.h"
#include "platform/ui/Slider.h"

#include <cmath>

namespace {

std::string OneDecimal(float value) {
    return Extensions::NumberFormat::Fixed(value, 1);
}

void SetText(const platform::Ref<platform::Label>& label, std::string text) {
    if (platform::Label* l = label.Get()) l->SetText(std::move(text));
}

} // namespace

DebugManager::DebugManager(const DebugManager& other)
    : Behaviour(other), debugPanel(other.debugPanel), lastActionText(other.lastActionText),
      gizmosText(other.gizmosText), gizmosVisibility(other.gizmosVisibility),
      onGizmosVisibilityChange(other.onGizmosVisibilityChange), gizmoObjects(other.gizmoObjects),
      onDataReset(other.onDataReset), timeScaleText(other.timeScaleText),
      timeScaleSlider(other.timeScaleSlider), levelNameText(other.levelNameText) {}

void DebugManager::SetPanelParts(const PanelParts& parts) {
    debugPanel = parts.debugPanel;
    lastActionText = parts.lastActionText;
    timeScaleText = parts.timeScaleText;
    timeScaleSlider = parts.timeScaleSlider;
    levelNameText = parts.levelNameText;
}

void DebugManager::OpenDebugMenu() {
    if (platform::GameObject* panel = debugPanel.Get()) panel->SetActive(true);
    ChangeGizmoVisibility(gizmosVisibility == DebugState::On);
    ChangeTimeScaleInteractivity(true);
    UpdateLastActionText("Debug Panel Opened");
}

void DebugManager::CloseDebugMenu() {
    if (platform::GameObject* panel = debugPanel.Get()) panel->SetActive(false);
    ChangeTimeScaleInteractivity(false);
    UpdateLastActionText("Debug Panel Closed");
}

void DebugManager::ToggleGizmosVisibility() {
    gizmosVisibility = gizmosVisibility == DebugState::On ? DebugState::Off : DebugState::On;
    SetText(gizmosText, gizmosVisibility == DebugState::On ? "Gizmos\nON" : "Gizmos\nOFF");
    onGizmosVisibilityChange.Invoke(gizmosVisibility);
    ChangeGizmoVisibility(gizmosVisibility == DebugState::On);
    UpdateLastActionText("Toggle Gizmos Visibility to <b>" + std::string(ToString(gizmosVisibility)) +
                         "</b>");
}

void DebugManager::ChangeGizmoVisibility(bool visibility) {
    for (const platform::Ref<platform::GameObject>& gizmo : gizmoObjects)
        if (platform::GameObject* object = gizmo.Get()) object->SetActive(visibility);
}

void DebugManager::ResetSavedData() {
    platform::PlayerPrefs::DeleteAll();
    onDataReset.Invoke();
    UpdateLastActionText("Reset saved data");
}

void DebugManager::OnTimeScaleValueChanged(float value) {
    // Not a number fails every comparison, so it falls to 0 with the negatives.
    const float scale = value > 0 ? value : 0.0f;
    platform::Time::timeScale = scale;
    SetText(timeScaleText, "Current Time Scale : " + OneDecimal(scale));
    UpdateLastActionText("Time Scale set to : " + OneDecimal(scale));
}

void DebugManager::ChangeTimeScaleInteractivity(bool interactable) {
    platform::Slider* slider = timeScaleSlider.Get();
    if (!slider) return;
    slider->interactable = interactable;
    if (interactable) {
        sliderListeners_.push_back(
            slider->onValueChanged.AddListener([self = platform::Ref<DebugManager>(this)](float value) {
                if (DebugManager* manager = self.Get()) manager->OnTimeScaleValueChanged(value);
            }));
    } else {
        for (const uint64_t id : sliderListeners_)
            slider->onValueChanged.RemoveListener(id);
        sliderListeners_.clear();
    }
}

void DebugManager::ResetTimeScale() {
    platform::Time::timeScale = 1;
    if (platform::Slider* slider = timeScaleSlider.Get()) slider->SetValue(1);
    SetText(timeScaleText, "Current Time Scale : 1.0");
    UpdateLastActionText("Time Scale reset to : 1.0");
}

void DebugManager::SetCurrentLevelName(const std::string& levelName) {
    SetText(levelNameText, levelName);
}

bool DebugManager::IsOpen() const {
    const platform::GameObject* panel = debugPanel.Get();
    return panel && panel->activeInHierarchy();
}

void DebugManager::UpdateLastActionText(const std::string& lastAction) {
    SetText(lastActionText, "Last Action\n" + lastAction);
}
