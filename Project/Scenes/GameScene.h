// The game's scenes, registered with the scene manager at start.
//
//   RegisterGameScenes   the game scene as build index 0, the state-dump sections of the game and
//                        the script driver's column locator
//   ReloadDesignerData   reads the designer data again and reloads the game scene on it, or
//                        refuses data with problems and says so on screen
//   BuildGameScene       builds the game scene from checked designer data (tests build it from
//                        their own data through this)
#pragma once

#include "Project/Scenes/DesignerData.h"

#include <cstddef>

namespace platform {
class Scene;
}

namespace Project::Scenes {

// Registers the game scene as build index 0, and the game's debug hooks.
void RegisterGameScenes();

// True once the game scene was built on designer data with problems: the run shows the notice,
// and ends with a failure (unless a reload then found the data without problems).
bool DataProblemsFound();

// The game scene is built from designer data read once: the first build reads it (and shows the
// data-error scene when it has problems), later builds take the same data, until a reload.
//
// ReloadDesignerData reads the data again (developer mode's live reload, app/DesignerDataWatcher.h).
// Data without problems replaces the data the scene is built from and reloads the game scene the
// way the game's own reload does (the board saved and restored, progress kept), and clears the
// notice of an earlier refusal. Data with problems is refused: each problem is logged as an
// error, the notice line shows "Designer data not reloaded: <first problem>" and how many more,
// and play goes on with the data it had. Before any good data the data-error scene is rebuilt
// with the new problems.
struct DesignerReload {
    bool reloaded = false; // the new data replaced the old
    size_t problems = 0;   // of the new data
};
DesignerReload ReloadDesignerData();

// The whole game scene from `data`, which must be valid (DesignerData::Valid()).
void BuildGameScene(platform::Scene& scene, const DesignerData& data);

} // namespace Project::Scenes
