// OpenPreferenceStore: the native front end's preference store, with every failure handled.
//
// Opens <dataDirectory>/preferences.db (creating the directory) as a SqlitePrefsStore.
//   - A file that is not a preference database (not SQLite, truncated or damaged, another
//     program's database) is reported by one error line naming it, renamed to a new name beside it
//     (never overwritten or deleted), and the game goes on with a new, empty file.
//   - Where nothing can be written (directory cannot be made, no permission), a warning says that
//     progress will not be saved, and the store lives in memory for this run.
// It never throws and never returns null. At start: PlayerPrefs::SetStore(OpenPreferenceStore(dir)).
#pragma once

#include "platform/prefs/PrefsStore.h"

#include <memory>
#include <string>

namespace platform {

// File name of the preference store inside the data directory.
inline constexpr const char* kPreferenceFileName = "preferences.db";

std::unique_ptr<PrefsStore> OpenPreferenceStore(const std::string& dataDirectory);

} // namespace platform

// Reachable unqualified too, as the front end calls it.
using platform::OpenPreferenceStore;
