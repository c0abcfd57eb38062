// Demo scenes of the front end, registered beside the game's scenes and loaded by name with
// `keyrings --scene NAME`. Each shows one part of the platform on its own.
#pragma once

namespace frontend::demo {

// Build index of the first demo scene; the game's scenes stay below it.
inline constexpr int kFirstDemoBuildIndex = 100;

// Registers every demo scene ("render-demo", ...) with the scene manager.
void RegisterDemoScenes();

} // namespace frontend::demo
