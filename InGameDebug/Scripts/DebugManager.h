// DebugManager: the in-game debug panel of the developer. Its operations are bound to the
// panel's controls in the scene; every action is echoed in the last-action label as
// "Last Action\n<what was done>".
//
//   OpenDebugMenu / CloseDebugMenu   show or hide the panel; while it is open the time-scale
//                                    slider drives the game's time scale
//   ToggleGizmosVisibility           flips the gizmo state, shows or hides the gizmo objects and
//                                    raises onGizmosVisibilityChange
//   ResetSavedData                   deletes every saved value and raises onDataReset
//   OnTimeScaleValueChanged          sets the time scale (never below 0) and shows it, one decimal
//   ResetTimeScale                   back to 1
//   SetCurrentLevelName              writes the level name label
#pragma once

#include "InGameDebug/Scripts/DebugState.h"
#include "platform/core/Component.h"
#include "platform/ui/Event.h"
#include "platform/ui/Slider.h"

#include <string>
#include <vector>

namespace platform {
class Label;
class Slider;
} // namespace platform

class DebugManager : public platform::Behaviour<DebugManager> {
    platform::Ref<platform::GameObject> debugPanel;
    platform::Ref<platform::Label> lastActionText;

public:
    platform::Ref<platform::Label> gizmosText;                     // shows the gizmo state
    DebugState gizmosVisibility = DebugState::Off;                 // current gizmo state
    platform::Event<DebugState> onGizmosVisibilityChange;          // raised after each toggle
    std::vector<platform::Ref<platform::GameObject>> gizmoObjects; // shown and hidden as gizmos
    platform::Event<> onDataReset;                                 // raised after saved data was wiped

private:
    platform::Ref<platform::Label> timeScaleText;
    platform::Ref<platform::Slider> timeScaleSlider;
    platform::Ref<platform::Label> levelNameText;

public:
    // The panel's own parts, which only the scene sets.
    struct PanelParts {
        platform::GameObject* debugPanel = nullptr;
        platform::Label* lastActionText = nullptr;
        platform::Label* timeScaleText = nullptr;
        platform::Slider* timeScaleSlider = nullptr;
        platform::Label* levelNameText = nullptr;
    };
    void SetPanelParts(const PanelParts& parts);

    DebugManager() = default;
    // A copy starts with no slider listener of its own.
    DebugManager(const DebugManager& other);

    void OpenDebugMenu();
    void CloseDebugMenu();
    void ToggleGizmosVisibility();
    // Activates (true) or deactivates every live gizmo object, in list order.
    void ChangeGizmoVisibility(bool visibility);
    void ResetSavedData();
    void OnTimeScaleValueChanged(float value);
    // Sets the slider's interactable flag and attaches (true) or detaches its listener.
    void ChangeTimeScaleInteractivity(bool interactable);
    void ResetTimeScale();
    void SetCurrentLevelName(const std::string& levelName);

    // Whether the panel is showing; its root and slider (state dumps).
    bool IsOpen() const;
    const platform::GameObject* Panel() const { return debugPanel.Get(); }
    const platform::Slider* TimeScaleSlider() const { return timeScaleSlider.Get(); }

private:
    void UpdateLastActionText(const std::string& lastAction);

    // The run-time listeners this manager added to the slider (one per open since the last close).
    std::vector<uint64_t> sliderListeners_;
};
