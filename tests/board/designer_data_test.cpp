// The designer data: the game's own files load without problems, and every kind of data the
// board cannot run on is refused with a message naming the file and the field.
#include "Project/Scenes/DesignerData.h"
#include "Project/Scenes/GameScene.h"
#include "Project/Scripts/Managers/GameManager.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/prefs/PlayerPrefs.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

namespace board_test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using Project::Scenes::DesignerData;

// A copy of the game's assets in a temporary directory, to spoil one file at a time.
class AssetsCopy {
public:
    AssetsCopy() {
        dir_ = fs::temp_directory_path() /
               ("keyrings-data-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
        fs::remove_all(dir_);
        fs::copy(platform::Resources::AssetsPath(), dir_, fs::copy_options::recursive);
    }
    ~AssetsCopy() { fs::remove_all(dir_); }
    std::string path() const { return dir_.string(); }
    json Read(const std::string& file) const {
        return json::parse(*platform::Files::ReadText((dir_ / file).string()), nullptr, false);
    }
    void Write(const std::string& file, const json& value) const { WriteText(file, value.dump(2)); }
    void WriteText(const std::string& file, const std::string& text) const {
        ASSERT_TRUE(platform::Files::WriteText((dir_ / file).string(), text));
    }
    void Edit(const std::string& file, const std::function<void(json&)>& change) const {
        json value = Read(file);
        change(value);
        Write(file, value);
    }

private:
    fs::path dir_;
    static inline int counter_ = 0;
};

// Keeps the first `count` entries of an array.
void Keep(json& array, size_t count) {
    while (array.size() > count)
        array.erase(array.size() - 1);
}

std::string Joined(const std::vector<std::string>& problems) {
    std::string all;
    for (const std::string& p : problems)
        all += p + "\n";
    return all;
}

TEST(DesignerData, TheGamesOwnDataHasNoProblems) {
    const DesignerData data = DesignerData::LoadGameData();
    EXPECT_TRUE(data.Valid()) << Joined(data.problems);
    ASSERT_EQ(data.levels.size(), 1u);
    EXPECT_GE(data.levels[0].rings.size(), 5u);
    EXPECT_GE(data.levels[0].indicatorGroups.size(), 3u);
    EXPECT_EQ(data.prizePerItemLevel->PriceOf(1), 1);
    // A level missing from a table costs nothing.
    EXPECT_EQ(data.prizePerItemLevel->PriceOf(1000), 0);
    EXPECT_EQ(data.rowLevelPrices->PriceOf(4), 0);
}

struct BadData {
    const char* name;
    std::function<void(const AssetsCopy&)> spoil;
    const char* expected; // the whole problem line must contain this
};

const char* kLevel = "levels/level_01.json";

const BadData kBadData[] = {
    {"FewerThanFourRings", [](const AssetsCopy& a) { a.Edit(kLevel, [](json& j) { Keep(j["rings"], 3); }); },
     "levels/level_01.json: rings: 3 rings; a layout needs at least 4"},
    {"FewerThanThreeIndicatorGroups",
     [](const AssetsCopy& a) { a.Edit(kLevel, [](json& j) { Keep(j["indicatorGroups"], 1); }); },
     "levels/level_01.json: indicatorGroups: 1 groups; the first three rings need one indicator group each"},
    {"BandsThatDoNotAscend",
     [](const AssetsCopy& a) {
         a.Edit(kLevel, [](json& j) {
             j["rings"][2]["minLevel"] = 5;
             j["rings"][2]["maxLevel"] = 9;
         });
     },
     "levels/level_01.json: rings[2] (Ring3).minLevel: bands must ascend: 5 is not above the previous ring's "
     "maxLevel 6"},
    {"BandsWithAGap",
     [](const AssetsCopy& a) { a.Edit(kLevel, [](json& j) { j["rings"][1]["minLevel"] = 5; }); },
     "levels/level_01.json: rings[1] (Ring2).minLevel: bands must be contiguous: levels 4 to 4 belong to no "
     "ring"},
    {"AnEmptyBand",
     [](const AssetsCopy& a) { a.Edit(kLevel, [](json& j) { j["rings"][0]["maxLevel"] = 0; }); },
     "levels/level_01.json: rings[0] (Ring1): the band 1-0 is empty: maxLevel is below minLevel"},
    {"PlacesThatDoNotMatchTheirCount",
     [](const AssetsCopy& a) { a.Edit(kLevel, [](json& j) { j["rings"][1]["placeCount"] = 9; }); },
     "levels/level_01.json: rings[1] (Ring2).places: 8 places for a placeCount of 9"},
    {"APlaceOffTheCircularLayout",
     [](const AssetsCopy& a) {
         a.Edit(kLevel, [](json& j) { j["rings"][1]["places"][3]["rotation"] = {0, 100, 0}; });
     },
     "levels/level_01.json: rings[1] (Ring2).places[3].rotation: (0, 100, 0), expected (0, 157.5, 0) as laid "
     "out for 8 places"},
    {"TooFewPlacesToMerge",
     [](const AssetsCopy& a) {
         a.Edit(kLevel, [](json& j) {
             j["rings"][4]["placeCount"] = 2;
             j["rings"][4]["places"] =
                 json::parse(R"([{"idx":1,"rotation":[0,90,0]},{"idx":2,"rotation":[0,270,0]}])");
         });
     },
     "levels/level_01.json: rings[4] (Ring5).placeCount: 2; a ring needs at least 3 places"},
    {"AMissingOffset",
     [](const AssetsCopy& a) { a.Edit(kLevel, [](json& j) { j["circleOffset"].erase(4); }); },
     "levels/level_01.json: circleOffset: no offset for ring position 4 (rings[4] (Ring5))"},
    {"AMissingScale",
     [](const AssetsCopy& a) { a.Edit(kLevel, [](json& j) { Keep(j["itemScaleFixerList"], 2); }); },
     "levels/level_01.json: itemScaleFixerList: no scale for ring position 2 (rings[2] (Ring3))"},
    {"AMissingColour",
     [](const AssetsCopy& a) { a.Edit(kLevel, [](json& j) { j["circleDatas"].erase(1); }); },
     "levels/level_01.json: circleDatas: rings[1] (Ring2) has no colour"},
    {"AColourForNoRing",
     [](const AssetsCopy& a) { a.Edit(kLevel, [](json& j) { j["circleDatas"][0]["ring"] = "Ring9"; }); },
     "levels/level_01.json: circleDatas[0].ring: no ring is named \"Ring9\""},
    {"AColourThatIsNoColour",
     [](const AssetsCopy& a) { a.Edit(kLevel, [](json& j) { j["circleDatas"][0]["colour"] = "teal"; }); },
     "levels/level_01.json: circleDatas[0].colour: \"teal\" is not a colour of the form #RRGGBB"},
    {"AFieldOfTheWrongType",
     [](const AssetsCopy& a) { a.Edit(kLevel, [](json& j) { j["rings"][0]["minLevel"] = "one"; }); },
     "levels/level_01.json: rings[0].minLevel: must be a 32-bit integer"},
    {"APriceTableWithAKeyThatIsNotAnInteger",
     [](const AssetsCopy& a) {
         a.Write("prices/row_prices.json", json::parse(R"({"Pricing": {"1": 120, "two": 300}})"));
     },
     "prices/row_prices.json: Pricing[\"two\"]: the key \"two\" is not an integer level"},
    {"APriceTableWithAFractionalKey",
     [](const AssetsCopy& a) {
         a.Write("prices/key_prices.json", json::parse(R"({"Pricing": {"1.5": 3}})"));
     },
     "prices/key_prices.json: Pricing[\"1.5\"]: the key \"1.5\" is not an integer level"},
    {"APriceThatIsNotAnInteger",
     [](const AssetsCopy& a) {
         a.Write("prices/column_prices.json", json::parse(R"({"Pricing": {"1": 1.5}})"));
     },
     "prices/column_prices.json: Pricing[\"1\"]: the price must be a 32-bit integer"},
    {"BadJson",
     [](const AssetsCopy& a) {
         a.WriteText("prices/key_level_prices.json", "{\n  \"Pricing\": {\n    \"1\": 200,,\n  }\n}\n");
     },
     "prices/key_level_prices.json: line 3, column 14: invalid JSON"},
    {"AnUnknownEase",
     [](const AssetsCopy& a) { a.Edit("feedback.json", [](json& j) { j["gridKeyMoveEase"] = "Wobbly"; }); },
     "feedback.json: gridKeyMoveEase: unknown ease \"Wobbly\""},
    {"AMissingFile",
     [](const AssetsCopy& a) {
         a.Edit("game_manager.json", [](json& j) { j["levels"] = {"levels/none.json"}; });
     },
     "levels/none.json: (file): cannot be read"},
    {"AMissingField",
     [](const AssetsCopy& a) { a.Edit("game_manager.json", [](json& j) { j.erase("defaultRowCount"); }); },
     "game_manager.json: defaultRowCount: missing"},
};

class InvalidDesignerData : public ::testing::TestWithParam<BadData> {};

TEST_P(InvalidDesignerData, IsRefusedWithAMessageNamingFileAndField) {
    AssetsCopy assets;
    GetParam().spoil(assets);
    const DesignerData data = DesignerData::Load(assets.path());
    EXPECT_FALSE(data.Valid());
    const bool found = std::any_of(data.problems.begin(), data.problems.end(), [](const std::string& p) {
        return p.find(GetParam().expected) != std::string::npos;
    });
    EXPECT_TRUE(found) << "expected: " << GetParam().expected << "\nfound:\n" << Joined(data.problems);
}

INSTANTIATE_TEST_SUITE_P(DesignerData, InvalidDesignerData, ::testing::ValuesIn(kBadData),
                         [](const ::testing::TestParamInfo<BadData>& param) {
                             return std::string(param.param.name);
                         });

TEST(DesignerData, TheGameNeverStartsOnDataItCannotRun) {
    AssetsCopy assets;
    assets.Edit(kLevel, [](json& j) { Keep(j["rings"], 2); });
    const std::string saved = platform::Resources::AssetsPath();
    platform::Resources::SetAssetsPath(assets.path());
    platform::ScopedLogCapture log;
    {
        platform::Runtime runtime;
        platform::PlayerPrefs::SetStore(std::make_unique<platform::MemoryPrefsStore>());
        Project::Scenes::RegisterGameScenes();
        platform::SceneManager::LoadNow(0);
        runtime.TickFrames(3);
        EXPECT_EQ(platform::FindObjectOfType<Project::Scripts::Managers::GameManager>(), nullptr);
        EXPECT_TRUE(
            log.Contains("Designer data: levels/level_01.json: rings: 2 rings", platform::LogLevel::Error));
    }
    platform::Resources::SetAssetsPath(saved);
}

} // namespace
} // namespace board_test
