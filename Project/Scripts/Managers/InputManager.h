// InputManager: turns a pointer-down on the input panel into a move.
//
// A tap acts only while the level is started or playing and the input lock is off (TapsLocked). The
// ray from the main camera through the pointer must hit a key standing in a grid column; the stuck
// check runs (when it ends the level, the tap does nothing more), then the key of the column's
// sending slot is sent to a ring (light haptic, tap sound), or, when no ring takes its level, the
// column shakes (wrong-tap sound).
#pragma once

#include "extension-library/Singletons/MonoSingleton.h"
#include "platform/ui/Event.h"
#include "platform/ui/PointerEvents.h"

namespace platform {
class Camera;
}

namespace Project::Scripts::Managers {

class InputManager : public Extensions::MonoSingleton<InputManager> {
public:
    // Takes the main camera and subscribes to the input panel's pointer-down event.
    void Awake() override;

    // Removes every run-time listener of the panel's pointer-down event: taps end until a reload.
    void RemoveAllListeners();

    // The input lock now (BoardRules::InputLocked over the running tweens): taps wait while a key
    // squeezes or merges, travels to a ring, or slides in its column.
    static bool TapsLocked();

private:
    void OnPointerDown(const platform::PointerEventData& eventData);

    platform::Ref<platform::Camera> mainCamera;
};

} // namespace Project::Scripts::Managers
