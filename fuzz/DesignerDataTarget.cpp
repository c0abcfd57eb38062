// One designer file replaced by arbitrary bytes in a copy of the game's assets, then the whole
// designer data loaded. The first input byte picks the file. Bad data must come back as problems
// that name their file, never as a crash; data without problems must pass its own checks.
#include "fuzz/FuzzTargets.h"

#include "Project/Scenes/DesignerData.h"
#include "platform/core/Files.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace fuzz {
namespace {

namespace fs = std::filesystem;

// The designer files that the game's data refers to, relative to the assets directory.
const char* const kFiles[] = {
    "game_manager.json",
    "levels/level_01.json",
    "feedback.json",
    "board.json",
    "prices/key_prices.json",
    "prices/row_prices.json",
    "prices/column_prices.json",
    "prices/key_level_prices.json",
};

// A copy of the game's assets, made once per process and removed at its exit; the originals of
// kFiles are kept to undo each input.
struct Assets {
    std::string dir;
    std::vector<std::string> originals;

    Assets() {
        std::string pattern = ScratchDirectory("keyrings-fuzz-assets-XXXXXX");
        if (!::mkdtemp(pattern.data())) Fail("cannot make a directory for the assets");
        dir = pattern;
        const fs::path source = platform::Resources::AssetsPath();
        std::error_code ec;
        for (const char* sub : {"levels", "prices"})
            fs::create_directories(fs::path(dir) / sub, ec);
        for (const char* file : kFiles) {
            const std::optional<std::string> text = platform::Files::ReadText((source / file).string());
            if (!text) Fail(std::string("the game's assets lack ") + file);
            originals.push_back(text.value_or(""));
            platform::Files::WriteText((fs::path(dir) / file).string(), originals.back());
        }
    }
    ~Assets() {
        std::error_code ec;
        if (!dir.empty()) fs::remove_all(dir, ec);
    }
    Assets(const Assets&) = delete;
    Assets& operator=(const Assets&) = delete;
};

const Assets& Copy() {
    static const Assets assets;
    return assets;
}

} // namespace

int DesignerData(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const Assets& assets = Copy();
    constexpr size_t kCount = sizeof kFiles / sizeof kFiles[0];
    const size_t which = data[0] % kCount;
    const std::string path = (fs::path(assets.dir) / kFiles[which]).string();
    platform::Files::WriteText(path, std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));

    const Project::Scenes::DesignerData loaded = Project::Scenes::DesignerData::Load(assets.dir);
    for (const std::string& problem : loaded.problems)
        if (problem.find(": ") == std::string::npos || problem.find(": ") == 0)
            Fail("a problem does not name its file: " + problem);
    if (loaded.Valid()) {
        if (loaded.levels.empty()) Fail("valid designer data without a level layout");
        for (const auto& layout : loaded.levels) {
            std::vector<std::string> problems;
            Project::Scenes::DesignerData::CheckLayout(layout, problems);
            if (!problems.empty()) Fail("valid designer data fails its own check: " + problems.front());
        }
        if (!loaded.prizePerItemLevel || !loaded.rowLevelPrices || !loaded.columnLevelPrices ||
            !loaded.minItemLevelPricing)
            Fail("valid designer data without its four price tables");
    }
    platform::Files::WriteText(path, assets.originals[which]);
    return 0;
}

} // namespace fuzz
