#include "Project/Scripts/Managers/InputManager.h"

#include "Project/Scripts/Core/BoardRules.h"
#include "Project/Scripts/Core/Circle.h"
#include "Project/Scripts/Core/Column.h"
#include "Project/Scripts/Core/Item.h"
#include "Project/Scripts/Core/Level.h"
#include "Project/Scripts/Core/PlayerGrid.h"
#include "Project/Scripts/Core/Slot.h"
#include "Project/Scripts/Managers/GameManager.h"
#include "Project/Scripts/Managers/SfxManager.h"
#include "extension-library/Input/InputPanel.h"
#include "extension-library/Singletons/TransformExtensions.h"
#include "platform/haptics/Haptics.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/tween/Tween.h"

namespace Project::Scripts::Managers {

using Core::Circle;
using Core::Column;
using Core::Item;
namespace BoardRules = Core::BoardRules;

bool InputManager::TapsLocked() {
    return BoardRules::InputLocked([](std::string_view id) { return platform::Tweens::IsTweening(id); });
}

void InputManager::Awake() {
    mainCamera = platform::Camera::main();
    Extensions::InputPanel::Instance()->OnPointerDownFullInfo.AddListener(
        [self = platform::Ref<InputManager>(this)](const platform::PointerEventData& eventData) {
            if (InputManager* manager = self.Get()) manager->OnPointerDown(eventData);
        });
}

void InputManager::RemoveAllListeners() {
    Extensions::InputPanel::Instance()->OnPointerDownFullInfo.RemoveAllListeners();
}

void InputManager::OnPointerDown(const platform::PointerEventData& /*eventData*/) {
    GameManager& game = *GameManager::Instance();
    if (game.gameState == GameManager::GameState::Started)
        game.gameState = GameManager::GameState::Playing;
    else if (game.gameState != GameManager::GameState::Playing)
        return;

    const platform::Camera* camera = mainCamera.Get();
    if (!camera) return;
    // The pointer position of the platform's input state, not the event record's.
    const platform::Ray ray = camera->ScreenPointToRay(platform::Input::mousePosition());
    platform::RaycastHit hit;
    if (!platform::Physics::Raycast(ray, hit, 1000)) return;

    Item* tapped = hit.transform->gameObject().GetComponent<Item>();
    if (!tapped) return;
    if (platform::Live(tapped->myCircle)) return;

    if (TapsLocked()) return;

    Column* column = tapped->gameObject().GetComponentInParent<Column>();
    if (!column) return; // a key outside the grid is no move
    // The ring test uses the key that will actually be sent, the one in the column's sending slot:
    // testing the tapped key instead could call a valid move wrong, or send a key no ring can take.
    const Item* sent = Core::PlayerGrid::KeySent(*column);
    const int level = sent ? sent->currentLevel : tapped->currentLevel;
    const Core::Level* layout = game.currentLevel.Get();
    const Circle* ring = layout ? Circle::FirstTaking(layout->circles, level) : nullptr;

    game.CheckStuck();
    // That check ended the level: the tap was its last, and it is no wrong move.
    if (game.LevelEnded()) return;

    if (ring) {
        platform::Haptics::Play(platform::HapticType::Light);
        Core::PlayerGrid::Instance()->InsertItem(*column);
        SfxManager::Instance()->PlaySfx(0, true, false);
        if (platform::GameObject* hint = game.tutorial1.Get(); hint && hint->activeSelf())
            Extensions::TransformExtensions::Hide(*hint);
    } else {
        game.CantSnapItem(column);
        SfxManager::Instance()->PlaySfx(1, true, false);
    }
}

} // namespace Project::Scripts::Managers
