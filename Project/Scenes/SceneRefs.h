// SceneRefs: what the parts of the game scene's builder hand each other while the scene is built.
// The board fills the first block, the managers' part (ManagersScene.h) the second; the interface
// panels are added from these references.
#pragma once

#include "Project/Scenes/DesignerData.h"
#include "Project/Scenes/ManagersScene.h"

#include <vector>

namespace platform {
class Camera;
class Label;
class Renderer;
class SkinnedMeshRenderer;
class Transform;
} // namespace platform

namespace Project::Scripts::Core {
class BoardPalette;
class Item;
class Level;
class PlayerGrid;
class Slot;
} // namespace Project::Scripts::Core
namespace Project::Scripts::Managers {
class GameManager;
}

namespace Project::Scenes {

struct SceneRefs {
    const DesignerData* data = nullptr; // every designer value, checked
    // The layout in play: the saved level's, by DesignerData::LayoutIndexOfLevel (the first on
    // level 1, and on every level when the data holds one layout).
    const DesignerData::LevelLayout* layout = nullptr;

    platform::Camera* camera = nullptr;       // tagged "MainCamera"
    platform::Transform* templates = nullptr; // inactive container of the templates
    Scripts::Core::Item* keyTemplate = nullptr;
    Scripts::Core::Slot* slotTemplate = nullptr;
    platform::SkinnedMeshRenderer* platform = nullptr; // the platform under the grid
    Scripts::Core::Level* level = nullptr;             // the layout's rings and indicators
    Scripts::Core::BoardPalette* palette = nullptr;    // on the level: ring, key and indicator colours
    std::vector<platform::Renderer*> indicators;       // the entry indicators' renderers
    std::vector<platform::Label*> bandLabels;          // each ring's band label
    Scripts::Core::PlayerGrid* grid = nullptr;
    Scripts::Managers::GameManager* gameManager = nullptr;

    ManagersSceneObjects managers; // canvas, panels, hints, managers' objects
};

} // namespace Project::Scenes
