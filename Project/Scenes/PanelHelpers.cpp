#include "Project/Scenes/PanelHelpers.h"

#include "Project/Scripts/Interface/TapAgainToConfirm.h"
#include "Project/Scripts/Managers/SfxManager.h"
#include "platform/ui/UiBuilder.h"

#include <utility>

namespace Project::Scenes {

platform::GameObject& Face(platform::Button& button) {
    platform::Image* face = button.image();
    return face ? face->gameObject() : button.gameObject();
}

void SetButtonText(platform::Button& button, std::string text) {
    if (platform::Label* label = platform::ui::ButtonLabel(button)) label->SetText(std::move(text));
}

void Bind(platform::Button& button, std::function<void()> action) {
    button.onClick.AddSceneListener([action = std::move(action)] {
        Scripts::Managers::SfxManager::Instance()->PlayButtonSound();
        action();
    });
}

Scripts::Interface::TapAgainToConfirm& BindConfirmed(platform::Button& button,
                                                     std::function<void()> confirmed) {
    using Scripts::Interface::TapAgainToConfirm;
    auto& confirm = button.gameObject().AddComponent<TapAgainToConfirm>();
    confirm.label = platform::ui::ButtonLabel(button);
    confirm.onConfirmed.AddSceneListener(std::move(confirmed));
    Bind(button, [self = platform::Ref<TapAgainToConfirm>(confirm)] {
        if (TapAgainToConfirm* c = self.Get()) c->Tap();
    });
    return confirm;
}

} // namespace Project::Scenes
