/*
 * Enabling the component activates the objects in shown, then deactivates those in hidden, so one
 * listed in both ends inactive; dead references are skipped.
 */
#include "Project/Scenes/CompanionPanels.h"

#include "platform/core/GameObject.h"

namespace Project::Scenes {

void CompanionPanels::OnEnable() {
    for (const platform::Ref<platform::GameObject>& companion : shown)
        if (platform::GameObject* object = companion.Get()) object->SetActive(true);
    for (const platform::Ref<platform::GameObject>& companion : hidden)
        if (platform::GameObject* object = companion.Get()) object->SetActive(false);
}

} // namespace Project::Scenes
