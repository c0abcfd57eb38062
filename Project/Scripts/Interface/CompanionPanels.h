// CompanionPanels: shows some objects and hides others whenever its own object becomes active.
// The upgrade panel brings back the in-play panel, whose money counter counts the purchases
// down, and puts away the first-play hints that belong to the board.
#pragma once

#include "platform/core/Component.h"

#include <vector>

namespace Project::Scripts::Interface {

class CompanionPanels : public platform::Behaviour<CompanionPanels> {
public:
    std::vector<platform::Ref<platform::GameObject>> shown;  // shown with this object
    std::vector<platform::Ref<platform::GameObject>> hidden; // hidden when this object shows

    void OnEnable() override;
};

} // namespace Project::Scripts::Interface
