#include "Project/Scripts/Managers/StoredProgress.h"

#include "Project/Scripts/Core/BoardLimits.h"
#include "Project/Scripts/Managers/PrestigePanel.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace Project::Scripts::Managers::StoredProgress {

namespace {

// The slot of each clamped key in `told`.
enum class Key : size_t { RowLevel, ColumnLevel, ItemUpgrade, RowCount, ColumnCount, Tutorial, Level, Count };

// What was last reported for each key: the stored number, or nullopt for "not a number". The
// upgrade panel reads on every refresh; a value is reported when it first shows up, not again.
struct Told {
    bool any = false;
    std::optional<int32_t> stored;
};
std::array<Told, static_cast<size_t>(Key::Count)> told;

// True the first time `stored` is seen out of range for `key` (since the last different one).
bool FirstTime(Key key, std::optional<int32_t> stored) {
    Told& t = told[static_cast<size_t>(key)];
    if (t.any && t.stored == stored) return false;
    t = {true, stored};
    return true;
}

// The stored value of `record` in [low, high]. Absent: `defaultValue`, without a word. A value of
// another type or outside the range is reported (once, in the slot `key`) with the value used
// instead.
template <SaveKeys::AnyKey Record>
int32_t Read(Key key, const Record& record, int32_t defaultValue, int32_t low, int32_t high) {
    const std::string_view name = record.name;
    high = std::max(low, high);
    const std::optional<platform::PrefValue> value = SaveKeys::Stored(record);
    if (!value) return defaultValue;
    if (!std::holds_alternative<int32_t>(*value)) {
        if (FirstTime(key, std::nullopt))
            platform::Debug::LogWarning("Stored " + std::string(name) + " is not a number; using " +
                                        std::to_string(defaultValue));
        return defaultValue;
    }
    const int32_t stored = std::get<int32_t>(*value);
    const int32_t used = std::clamp(stored, low, high);
    if (used != stored && FirstTime(key, stored))
        platform::Debug::LogWarning("Stored " + std::string(name) + " " + std::to_string(stored) +
                                    " is out of range (" + std::to_string(low) + " to " +
                                    std::to_string(high) + "); using " + std::to_string(used));
    return used;
}

} // namespace

int32_t RowLevel() {
    return Read(Key::RowLevel, SaveKeys::kRowLevel, SaveKeys::kRowLevel.defaultValue, 1,
                PrestigePanel::kMaxRowLevel);
}

int32_t ColumnLevel() {
    return Read(Key::ColumnLevel, SaveKeys::kColumnLevel, SaveKeys::kColumnLevel.defaultValue, 1,
                PrestigePanel::kMaxColumnLevel);
}

int32_t ItemUpgrade(int32_t maxUpgrade) {
    return Read(Key::ItemUpgrade, SaveKeys::kItemUpgrade, SaveKeys::kItemUpgrade.defaultValue, 0, maxUpgrade);
}

int32_t RowCount(int32_t defaultCount) {
    return Read(Key::RowCount, SaveKeys::kRowCount, defaultCount, 1, Core::kMaxGridRows);
}

int32_t ColumnCount(int32_t defaultCount) {
    return Read(Key::ColumnCount, SaveKeys::kColumnCount, defaultCount, 1, Core::kMaxGridColumns);
}

TutorialStep Tutorial() {
    return static_cast<TutorialStep>(
        Read(Key::Tutorial, SaveKeys::kTutorial, static_cast<int32_t>(SaveKeys::kTutorial.defaultValue),
             static_cast<int32_t>(TutorialStep::None), static_cast<int32_t>(kLastTutorialStep)));
}

int32_t Level() {
    return Read(Key::Level, SaveKeys::kLevel, SaveKeys::kLevel.defaultValue, 0,
                std::numeric_limits<int32_t>::max());
}

void ResetForTests() {
    told = {};
}

} // namespace Project::Scripts::Managers::StoredProgress
