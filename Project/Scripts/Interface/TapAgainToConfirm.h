// TapAgainToConfirm: a destructive button asks once more. The first tap arms it: its label reads
// `warning` ("TAP AGAIN TO ERASE") for `window` seconds of real time (a time scale of 0 does not
// stop the clock), then the label is back and the next tap is a first tap again. A second tap
// while armed raises onConfirmed and disarms. Hiding the button (closing its panel) disarms it.
// The scene builder puts one on the button and binds its taps (with the button sound) to Tap.
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/Event.h"

#include <string>

namespace platform {
class Label;
}

namespace Project::Scripts::Interface {

class TapAgainToConfirm : public platform::Behaviour<TapAgainToConfirm> {
public:
    platform::Ref<platform::Label> label; // the button's label, which shows the warning
    std::string warning = "TAP AGAIN TO ERASE";
    float window = 3; // seconds, real time
    platform::Event<> onConfirmed;

    // The button was tapped (its onClick is bound to this).
    void Tap();
    bool Armed() const { return armed_; }

    void Update() override;
    void OnDisable() override;

private:
    void Disarm();

    bool armed_ = false;
    double armedAt_ = 0;
    std::string idleText_; // the label's text before the warning
};

} // namespace Project::Scripts::Interface
