// StoredProgress: the saved progress as the game may use it. The store can hold anything (a file
// edited by hand, an older build's values), so every reader checks the stored value against what
// the designer data allows and clamps it into range, with one log line per key naming the stored
// value and the value used (a value stays reported until another one shows up: the upgrade panel
// reads on every refresh). An absent key reads as its default without a word; a value that is not
// a number reads as the default, reported the same way. The keys and their defaults are the
// records of SaveKeys.h.
//
//   RowLevel      SaveKeys::kRowLevel      1 .. PrestigePanel::kMaxRowLevel
//   ColumnLevel   SaveKeys::kColumnLevel   1 .. PrestigePanel::kMaxColumnLevel
//   ItemUpgrade   SaveKeys::kItemUpgrade   0 .. the end of the key-level price table
//   RowCount      SaveKeys::kRowCount      1 .. kMaxGridRows (default: the raised default)
//   ColumnCount   SaveKeys::kColumnCount   1 .. kMaxGridColumns
//   Tutorial      SaveKeys::kTutorial      TutorialStep::None .. kLastTutorialStep
//   Level         SaveKeys::kLevel         0 and above
#pragma once

#include "Project/Scripts/Managers/SaveKeys.h"

#include <cstdint>

namespace Project::Scripts::Managers::StoredProgress {

int32_t RowLevel();
int32_t ColumnLevel();
int32_t ItemUpgrade(int32_t maxUpgrade);
int32_t RowCount(int32_t defaultCount);
int32_t ColumnCount(int32_t defaultCount);
TutorialStep Tutorial();
int32_t Level();

// Each key reports its next value out of range again, as at the start of a run (tests).
void ResetForTests();

} // namespace Project::Scripts::Managers::StoredProgress
