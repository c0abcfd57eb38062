// Analytics: the one way level reports reach the publisher's client.
//
//   SendLevelStart(level)            Pallix::LevelStarted, then logs "XXXLevelStarted<level>"
//   SendLevelComplete(level)         Pallix::LevelCompleted, then logs "XXXLevelCompleted<level>"
//   LevelDataOnPlayedLevel(...)      the "CompleteData" event with the upgrades and the money
//
// Level numbers count from 1.
#pragma once

#include "extension-library/Singletons/MonoSingleton.h"

namespace Project::Scripts {

class Analytics : public Extensions::MonoSingleton<Analytics> {
public:
    void SendLevelStart(int level);
    void SendLevelComplete(int level);
    void LevelDataOnPlayedLevel(int level, int rowCount, int columnCount, int minItemLevel, int currency);
};

} // namespace Project::Scripts
