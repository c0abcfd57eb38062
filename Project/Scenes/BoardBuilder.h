// The board's part of the game scene, built from the designer data:
//
//   BuildView         camera (tag "MainCamera") and light
//   BuildTemplates    the inactive "Templates" container with the key and slot templates
//   BuildLevel        the level layout: rings (tori in their colours) and indicator groups
//   BuildBoard        grid, pipe with its animator, pool parent, platform with two blend shapes
//   BuildGameManager  the game manager with the designer's values and the level manager
//
// Geometry: the camera stands at -Z looking along +Z. Rings face it, centred on the origin, with
// their local Y toward the camera; keys hang from the centre and are turned about that axis with
// the box at local Z = radius. The grid is a wall below: columns along X, slots stacked along Y
// (front slot on top), every slot turned so that its local Y points at the camera.
#pragma once

#include "Project/Scenes/SceneRefs.h"
#include "platform/render/Mesh.h"

#include <glm/glm.hpp>

namespace platform {
class Scene;
}

namespace Project::Scenes {

void BuildView(platform::Scene& scene, SceneRefs& refs);
void BuildTemplates(platform::Scene& scene, SceneRefs& refs);
void BuildLevel(platform::Scene& scene, SceneRefs& refs);
void BuildBoard(platform::Scene& scene, SceneRefs& refs);
void BuildGameManager(platform::Scene& scene, SceneRefs& refs);

// The mesh of the platform: a slab whose blend shape 0 widens it for columns and shape 1
// lengthens it for rows, by columnOffset (rowOffset) per 30 weight.
platform::MeshPtr MakePlatformMesh(const glm::vec3& size, float columnOffset, float rowOffset);

} // namespace Project::Scenes
