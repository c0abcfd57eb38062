/*
 * Switches two lists of objects when its own object is enabled; the hidden list comes second, so
 * an object in both ends up inactive, and disabling undoes nothing.
 */
#include "Project/Scripts/Interface/CompanionPanels.h"

#include "platform/core/GameObject.h"

namespace Project::Scripts::Interface {

void CompanionPanels::OnEnable() {
    for (const platform::Ref<platform::GameObject>& companion : shown)
        if (platform::GameObject* object = companion.Get()) object->SetActive(true);
    for (const platform::Ref<platform::GameObject>& companion : hidden)
        if (platform::GameObject* object = companion.Get()) object->SetActive(false);
}

} // namespace Project::Scripts::Interface
