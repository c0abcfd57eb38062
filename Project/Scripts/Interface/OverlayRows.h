// OverlayRows: the values a developer watches while playing, registered with the GUIDebugger on
// the same object on its first frame (the rows need the settings the overlay loads on creation):
// the level state, the money, the spawn band, the highest merge, live tweens, the time scale
// and the pointer.
#pragma once

#include "platform/core/Component.h"

namespace Project::Scripts::Interface {

class OverlayRows : public platform::Behaviour<OverlayRows> {
public:
    void Start() override;
};

} // namespace Project::Scripts::Interface
