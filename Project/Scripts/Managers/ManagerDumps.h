// State dump sections of the managers:
//   "sounds"     every numbered or interface sound since start: number, clip, pitch, muted
//   "haptics"    the global switch and every haptic request that passed it since start
//   "analytics"  every call to the publisher client since start
//   "hud"        the in-play and level-won panels (active, label texts), the money counter, the
//                prestige button
// Sections read the scene without creating anything: a missing manager gives an empty section.
#pragma once

namespace Project::Scripts::Managers::ManagerDumps {

// Registers the sections (again, harmlessly) and puts the haptic log in front of the backend.
void Register();

} // namespace Project::Scripts::Managers::ManagerDumps
