// One designer file replaced by arbitrary bytes in a copy of the game's assets, then the whole
// designer data loaded. An input is "<file>\n<content>", the file named relative to assets/ (an
// input naming no designer file is passed over). Bad data must come back as problems that name
// their file, never as a crash; data without problems must pass its own checks.
#include "fuzz/FuzzTargets.h"

#include "Project/Scenes/DesignerData.h"
#include "platform/core/Files.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace fuzz {
namespace {

namespace fs = std::filesystem;

// A copy of the game's assets (without Resources/), made once per process and removed at its
// exit; the original text of every JSON file is kept to undo each input.
struct Assets {
    std::string dir;
    // The transparent comparator lets a string_view be looked up without building a string. Keys
    // use forward slashes, so an input must spell the path that way.
    std::map<std::string, std::string, std::less<>> originals; // relative path -> text

    Assets() {
        // mkdtemp replaces the XXXXXX in place, so the pattern must be a writable string.
        std::string pattern = ScratchDirectory("keyrings-fuzz-assets-XXXXXX");
        if (!::mkdtemp(pattern.data())) Fail("cannot make a directory for the assets");
        dir = pattern;
        const fs::path source = platform::Resources::AssetsPath();
        std::error_code ec;
        // If the source can not be opened, the iterator starts at its end and nothing is copied;
        // the check for game_manager.json below then reports it.
        for (auto it = fs::recursive_directory_iterator(source, ec); it != fs::recursive_directory_iterator();
             it.increment(ec)) {
            const fs::path relative = fs::relative(it->path(), source, ec);
            // Only the first path component is compared, so a Resources folder deeper down is
            // still walked.
            if (relative.begin()->string() == "Resources") {
                it.disable_recursion_pending();
                continue;
            }
            if (it->is_directory()) {
                // A directory is visited before its contents, so it exists when its files are
                // written.
                fs::create_directories(fs::path(dir) / relative, ec);
            } else if (it->path().extension() == ".json") {
                const std::optional<std::string> text = platform::Files::ReadText(it->path().string());
                if (!text) Fail("cannot read " + it->path().string());
                originals[relative.generic_string()] = text.value_or("");
                platform::Files::WriteText((fs::path(dir) / relative).string(), text.value_or(""));
            }
        }
        if (!originals.count("game_manager.json")) Fail("the game's assets have no game_manager.json");
    }
    ~Assets() {
        // The error_code form reports a failed removal without throwing, as a destructor must not
        // throw.
        std::error_code ec;
        if (!dir.empty()) fs::remove_all(dir, ec);
    }
    // A copy would remove the shared directory when it is destroyed, while the other still needs
    // it.
    Assets(const Assets&) = delete;
    Assets& operator=(const Assets&) = delete;
};

const Assets& Copy() {
    // Built at the first call, so an input without a newline is passed over before any copying.
    static const Assets assets;
    return assets;
}

// Valid data lies within every limit the loader promises.
void CheckLimits(const Project::Scenes::DesignerData& data) {
    using Limits = Project::Scenes::DesignerData::Limits;
    const auto& g = data.game;
    if (data.levels.size() > Limits::kMaxLevelFiles) Fail("valid designer data with too many layouts");
    if (g.defaultRowCount < 1 || g.defaultRowCount > Limits::kMaxDefaultRows || g.defaultColumnCount < 1 ||
        g.defaultColumnCount > Limits::kMaxDefaultColumns)
        Fail("valid designer data with a grid beyond the limits");
    // With the maximum at least the minimum, one lower and one upper test bound both: a minimum of
    // 3 with a maximum of 2 fails.
    if (g.defaultMinItemLevel < 1 || g.defaultMaxItemLevel > Limits::kMaxKeyLevel ||
        g.defaultMaxItemLevel < g.defaultMinItemLevel || g.spawnedItemMaxValueDiff < 0 ||
        g.spawnedItemMaxValueDiff > Limits::kMaxSpawnGap)
        Fail("valid designer data with a spawn band beyond the limits");
    for (const auto& layout : data.levels) {
        // A negative placeCount would turn into a huge size_t and so differ from the size of
        // places.
        for (const auto& ring : layout.rings)
            if (ring.minLevel < 1 || ring.maxLevel > Limits::kMaxKeyLevel ||
                ring.placeCount > Limits::kMaxPlaces ||
                ring.places.size() != static_cast<size_t>(ring.placeCount))
                Fail("valid designer data with a ring beyond the limits");
        if (layout.colourOrder.size() != layout.rings.size())
            Fail("valid designer data whose colour order does not name every ring once");
    }
    const auto& f = data.feedback;
    // Written as a negated range so that NaN, for which both comparisons are false, fails too.
    for (const float duration :
         {f.keyToCircleMoveTime, f.keyOnCircleRotateTime, f.gridKeyMoveTime, f.indicatorFadeTime})
        if (!(duration >= 0 && duration <= Limits::kMaxDuration))
            Fail("valid designer data with a duration beyond the limits");
    for (const auto* table : {data.prizePerItemLevel.get(), data.rowLevelPrices.get(),
                              data.columnLevelPrices.get(), data.minItemLevelPricing.get()}) {
        if (!table) continue;
        if (table->Pricing.size() > Limits::kMaxPriceEntries)
            Fail("valid designer data with a price table too large");
        // Level 0 and price 0 are allowed.
        for (const auto& [level, price] : table->Pricing)
            if (level < 0 || level > Limits::kMaxPriceLevel || price < 0)
                Fail("valid designer data with a negative price or a level beyond the limits");
    }
}

} // namespace

int DesignerData(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t newline = input.find('\n');
    if (newline == std::string_view::npos) return 0;
    const Assets& assets = Copy();
    // Matching against the recorded names keeps the write on a file of the copy: a name such as
    // ../x is not found and the input is passed over.
    const auto original = assets.originals.find(input.substr(0, newline));
    if (original == assets.originals.end()) return 0;
    const std::string path = (fs::path(assets.dir) / original->first).string();
    // The content may be empty: an input that ends at its newline leaves the file with no text.
    platform::Files::WriteText(path, input.substr(newline + 1));

    const Project::Scenes::DesignerData loaded = Project::Scenes::DesignerData::Load(assets.dir);
    // A colon and space must follow at least one character: "a.json: bad" passes, while ": bad"
    // and "bad" fail.
    for (const std::string& problem : loaded.problems)
        if (problem.find(": ") == std::string::npos || problem.find(": ") == 0)
            Fail("a problem does not name its file: " + problem);
    if (loaded.Valid()) {
        if (loaded.levels.empty()) Fail("valid designer data without a level layout");
        for (const auto& layout : loaded.levels) {
            std::vector<std::string> problems;
            // CheckLayout reports by adding to problems, so a fresh list that stays empty means
            // the layout passed.
            Project::Scenes::DesignerData::CheckLayout(layout, problems);
            if (!problems.empty()) Fail("valid designer data fails its own check: " + problems.front());
        }
        if (!loaded.prizePerItemLevel || !loaded.rowLevelPrices || !loaded.columnLevelPrices ||
            !loaded.minItemLevelPricing)
            Fail("valid designer data without its four price tables");
        CheckLimits(loaded);
    }
    // Undoes the change, so the next input again differs from the original assets in one file. The
    // early returns above need no undo, as they come before the write.
    platform::Files::WriteText(path, original->second);
    return 0;
}

} // namespace fuzz
