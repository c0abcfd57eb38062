/*
 * Turns a single tap into a two-tap confirmation, with Tap, the timeout in Update and OnDisable
 * all returning to idle through Disarm.
 */
#include "Project/Scripts/Interface/TapAgainToConfirm.h"

#include "platform/core/Time.h"
#include "platform/render/Label.h"

namespace Project::Scripts::Interface {

void TapAgainToConfirm::Tap() {
    if (armed_) {
        // Disarmed before the event is raised, so listeners find the label restored and Armed()
        // false.
        Disarm();
        onConfirmed.Invoke();
        return;
    }
    armed_ = true;
    armedAt_ = platform::Time::unscaledTime;
    if (platform::Label* text = label.Get()) {
        idleText_ = text->text;
        text->SetText(warning);
    }
}

void TapAgainToConfirm::Update() {
    if (armed_ && platform::Time::unscaledTime - armedAt_ >= window) Disarm();
}

void TapAgainToConfirm::OnDisable() {
    Disarm();
}

void TapAgainToConfirm::Disarm() {
    // Without this, hiding an unarmed button would overwrite its label with an old or empty
    // idleText_.
    if (!armed_) return;
    armed_ = false;
    if (platform::Label* text = label.Get()) text->SetText(idleText_);
}

} // namespace Project::Scripts::Interface
