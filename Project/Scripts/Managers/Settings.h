// Settings: the player's switches beyond sound and vibration, saved in the preference store under
// the records of SaveKeys.h (sound and vibration are Options).
//
//   kReducedMotion    1: shakes and punches are shortened or dropped, the intro does not zoom, keys
//                     on rings do not rock, and a key fades out of the grid and into its ring instead
//                     of flying; every rule and every timing of the board stays as it is (the tweens
//                     "Merging", "ItemTravel" and "ColumnMove", which lock taps, keep their lengths)
//   kColourSafeKeys   1: rings, keys and entry indicators take the colour-safe palette, and each ring
//                     shows its band ("1–3") beside it
//   kBatterySaver     1: the game paces to 30 frames per second instead of 60
//
// An absent key reads as off, except reduced motion, whose default the front end may give before
// the game scene is built (SetReducedMotionDefault; the browser passes prefers-reduced-motion).
// The values are read from the store once per scene build (Load) and kept: play asks for them on
// every move without reaching the store. The setters write the store and the kept value at once;
// applying a change to the scene in play is the caller's (SettingsPanel).
#pragma once

#include "Project/Scripts/Managers/SaveKeys.h"

#include <string_view>

namespace Project::Scripts::Managers::Settings {

// The stored names, for callers that write the store by name (tests standing for older files).
inline constexpr std::string_view kReducedMotionKey = SaveKeys::kReducedMotion.name;
inline constexpr std::string_view kColourSafeKeysKey = SaveKeys::kColourSafeKeys.name;
inline constexpr std::string_view kBatterySaverKey = SaveKeys::kBatterySaver.name;

inline constexpr int kFrameRate = 60;
inline constexpr int kBatterySaverFrameRate = 30;

// Reads the three switches from the store (the scene builder calls it first).
void Load();

bool ReducedMotion();
void SetReducedMotion(bool on);
bool ColourSafeKeys();
void SetColourSafeKeys(bool on);
bool BatterySaver();
void SetBatterySaver(bool on);

// The frames per second the game asks the front end for: 30 with the battery saver, else 60.
int FrameRate();

// What kReducedMotion reads as while the store has no such key. Off unless the front end says
// otherwise; it takes effect at the next Load.
void SetReducedMotionDefault(bool on);
bool ReducedMotionDefault();

} // namespace Project::Scripts::Managers::Settings
