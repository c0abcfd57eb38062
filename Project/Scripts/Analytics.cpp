#include "Project/Scripts/Analytics.h"

#include "Publisher/Pallix.h"
#include "platform/core/Log.h"

#include <string>

namespace Project::Scripts {

void Analytics::SendLevelStart(int level) {
    Pallix::LevelStarted(level);
    platform::Debug::Log("XXXLevelStarted" + std::to_string(level));
}

void Analytics::SendLevelComplete(int level) {
    Pallix::LevelCompleted(level);
    platform::Debug::Log("XXXLevelCompleted" + std::to_string(level));
}

void Analytics::LevelDataOnPlayedLevel(int level, int rowCount, int columnCount, int minItemLevel,
                                       int currency) {
    Pallix::Params parameters = Pallix::Params::New();
    parameters.Set("Row Count", rowCount)
        .Set("Column Count", columnCount)
        .Set("Min Item Level", minItemLevel)
        .Set("Currency", currency);
    Pallix::Event("CompleteData", level, parameters);
}

} // namespace Project::Scripts
