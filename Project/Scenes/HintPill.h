// The tutorial hints' look: a dark pill with an icon and one line of text, hidden at first.
#pragma once

#include "platform/render/DrawList.h"
#include "platform/ui/UiBuilder.h"

namespace platform {
class GameObject;
}

namespace Project::Scenes {

platform::GameObject& BuildHint(platform::ui::Parent parent, const char* name,
                                const platform::ui::Place& place, const char* text, platform::IconKind icon);

} // namespace Project::Scenes
