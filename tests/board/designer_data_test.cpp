// The designer data: the game's own files load without problems, every kind of data the board
// cannot run on is refused with a message naming the file and the field, hostile data (huge
// counts, files that are no files, duplicate keys, prices that give money) is refused the same way
// without a crash, a hang or a large allocation, and the on-screen notice fits a phone's screen.
#include "Project/Scenes/DesignerData.h"
#include "Project/Scenes/GameScene.h"
#include "Project/Scripts/Managers/GameManager.h"
#include "app/render/FontAtlas.h"
#include "app/render/TextLayout.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/Camera.h"
#include "platform/render/Label.h"

#include <cmath>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <unistd.h>

namespace board_test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using Project::Scenes::DesignerData;

// A copy of the game's assets in a temporary directory, to spoil one file at a time.
class AssetsCopy {
public:
    // The directory name joins the process id and a counter, so test processes running side by
    // side, and two copies alive in one test, do not share a directory. A leftover under the same
    // name is removed first, because fs::copy without an overwrite option fails on a file that
    // exists. The source is whatever AssetsPath() gives at this moment, so a test that redirects
    // that path has to restore it before the next copy is made.
    AssetsCopy() {
        dir_ = fs::temp_directory_path() /
               ("keyrings-data-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
        fs::remove_all(dir_);
        fs::copy(platform::Resources::AssetsPath(), dir_, fs::copy_options::recursive);
    }
    // The directory goes with the object, so whatever is loaded from path() has to be read while
    // the copy is alive. Hand the object on by reference, as the spoil functions do: a copy by
    // value would hold the same directory name and delete it when it ends.
    ~AssetsCopy() { fs::remove_all(dir_); }
    std::string path() const { return dir_.string(); }
    // The last argument turns parse exceptions off: malformed text gives a discarded value instead
    // of a throw. The file has to exist, since the result of ReadText is dereferenced without a
    // check.
    json Read(const std::string& file) const {
        return json::parse(*platform::Files::ReadText((dir_ / file).string()), nullptr, false);
    }
    // Going through dump(2) normalises the file: members come out in alphabetical order, indented
    // by two, with a blank after the colon. Replace() on a file written this way must look for
    // that form, not for the text as shipped.
    void Write(const std::string& file, const json& value) const { WriteText(file, value.dump(2)); }
    // The ASSERT returns from this helper only. A failed write marks the test as failed, but the
    // caller runs on with the old file.
    void WriteText(const std::string& file, const std::string& text) const {
        ASSERT_TRUE(platform::Files::WriteText((dir_ / file).string(), text));
    }
    // Reads, changes and rewrites the whole file, so edits to one file add up when Edit is called
    // again. The function gets the parsed value by reference and may replace parts of it freely,
    // but a value cannot carry malformed JSON; for that, use WriteText.
    void Edit(const std::string& file, const std::function<void(json&)>& change) const {
        json value = Read(file);
        change(value);
        Write(file, value);
    }
    // Replaces the first `from` in the file's text (for what a JSON value cannot hold: a key twice).
    void Replace(const std::string& file, const std::string& from, const std::string& to) const {
        std::string text = *platform::Files::ReadText((dir_ / file).string());
        const size_t at = text.find(from);
        // Without this check a change in the shipped file's wording or spacing would leave the
        // file as it was, and the case would fail later with a puzzling list of problems instead
        // of naming the text it missed.
        ASSERT_NE(at, std::string::npos) << from << " is not in " << file;
        WriteText(file, text.replace(at, from.size(), to));
    }
    // Puts something other than a regular file where the file was.
    void Swap(const std::string& file, const std::function<void(const fs::path&)>& make) const {
        // The old file has to go first: creating a symlink, a FIFO or a directory fails where a
        // name is already taken. The function receives the full path, not the path relative to the
        // assets.
        fs::remove(dir_ / file);
        make(dir_ / file);
    }

private:
    fs::path dir_;
    // One counter for the whole process, taken and then raised by each constructor, so the copies
    // are numbered 0, 1, 2 and so on.
    static inline int counter_ = 0;
};

// A JSON array of `count` copies of `element`.
json Copies(size_t count, const json& element) {
    // Starting from json::array() makes a count of zero give [], where a default json value would
    // stay null.
    json array = json::array();
    for (size_t i = 0; i < count; ++i)
        array.push_back(element);
    return array;
}

// Keeps the first `count` entries of an array.
void Keep(json& array, size_t count) {
    // Erasing from the back leaves the indices of the kept entries unchanged. An array that is
    // already short enough is left alone.
    while (array.size() > count)
        array.erase(array.size() - 1);
}

// The layout in the form written before the ring records: lists by ring position beside the rings
// (colours by ring name, in the colour order), and typed places, to the ten-thousandth of a degree
// as that form wrote them.
void OldForm(json& j) {
    // The lists are filled in ring order, so entry i of the offsets and scales belongs to
    // rings[i]. The rings must still hold their own fields when this runs: a case that spoils the
    // older form calls OldForm first and changes the result afterwards, and a second call on the
    // same value would find the fields gone.
    json offsets = json::array(), scales = json::array(), colours = json::array(), groups = json::array();
    for (json& ring : j["rings"]) {
        offsets.push_back(ring["keyRadius"]);
        scales.push_back(ring["keyScale"]);
        colours.push_back({{"ring", ring["name"]}, {"colour", ring["colour"]}});
        // A ring without indicators adds no entry, so the list is closed up rather than padded.
        // Its positions still match the rings as long as the rings with indicators come first,
        // which the loader demands of the ring form.
        if (ring.contains("indicators")) groups.push_back(ring["indicators"]);
        const int count = ring["placeCount"].get<int>();
        json places = json::array();
        // Place k sits in the middle of its sector and is numbered from 1. With 8 places, k = 3
        // gives 45 * 3.5 = 157.5 degrees; with 7 places, k = 0 gives 25.714285..., which is
        // written as 25.7143.
        for (int k = 0; k < count; ++k)
            places.push_back(
                {{"idx", k + 1}, {"rotation", {0, std::round(360.0 / count * (k + 0.5) * 1e4) / 1e4, 0}}});
        ring["places"] = places;
        // These fields now stand in the lists beside the rings. Left in the ring as well they
        // would be given in both forms, which the loader refuses. "placeCount" stays, since the
        // older form holds it beside the typed places.
        for (const char* key : {"keyRadius", "keyScale", "colour", "indicators"})
            ring.erase(key);
    }
    // The older form has no separate colour order: the order of circleDatas is the order. So the
    // colours are sorted into the named order here and "colourOrder" is dropped, because the
    // loader refuses it beside circleDatas. With Ring3 named first, Ring3's colour becomes entry
    // 0. A name that matches no ring adds nothing.
    if (j.contains("colourOrder")) {
        json ordered = json::array();
        for (const json& name : j["colourOrder"])
            for (const json& entry : colours)
                if (entry["ring"] == name) ordered.push_back(entry);
        colours = ordered;
        j.erase("colourOrder");
    }
    j["circleOffset"] = offsets;
    j["itemScaleFixerList"] = scales;
    j["circleDatas"] = colours;
    j["indicatorGroups"] = groups;
}

// Puts one problem on each line, for the message of a failed check.
std::string Joined(const std::vector<std::string>& problems) {
    std::string all;
    for (const std::string& p : problems)
        all += p + "\n";
    return all;
}

TEST(DesignerData, TheGamesOwnDataHasNoProblems) {
    const DesignerData data = DesignerData::LoadGameData();
    EXPECT_TRUE(data.Valid()) << Joined(data.problems);
    // Fatal, since the checks below index into levels[0]. With no layout loaded they would read
    // past the end.
    ASSERT_GE(data.levels.size(), 5u);
    // File names are kept relative to the assets directory. The same string opens the problem
    // lines and serves as the path for AssetsCopy.
    EXPECT_EQ(data.levels[0].file, "levels/level_01.json");
    EXPECT_GE(data.levels[0].rings.size(), 5u);
    for (size_t i = 0; i < DesignerData::Limits::kMinIndicatorGroups; ++i)
        EXPECT_TRUE(data.levels[0].rings[i].indicators.has_value()) << i;
    EXPECT_EQ(data.prizePerItemLevel->PriceOf(1), 1);
    // A level missing from a table costs nothing.
    EXPECT_EQ(data.prizePerItemLevel->PriceOf(1000), 0);
    // With no price for level 4 this is zero as well: the row upgrades end after three, the number
    // the row limit's message counts with.
    EXPECT_EQ(data.rowLevelPrices->PriceOf(4), 0);
}

// One case of a table. GoogleTest uses `name` as the end of the test's name, so it may hold only
// letters, digits and underscores and must be unique within its table.
struct BadData {
    const char* name;
    std::function<void(const AssetsCopy&)> spoil;
    const char* expected; // the whole problem line must contain this
};

// At namespace scope, so that the lambdas in the tables below can use it without a capture. Listed
// several times under "levels" it stands for several layouts, which lets a case fix the number of
// layouts without depending on how many are shipped.
const char* kLevel = "levels/level_01.json";

// Mistakes a designer could make while editing. A problem line reads "file: field: message", with
// indices counted from 0 and the ring's name in brackets where it is given. To add a case, add a
// row: it is run by the parameterised test below. Keep the rest of the data valid, so that the
// expected line comes from the rule under test and not from a side effect.
const BadData kBadData[] = {
    {"FewerThanFourRings", [](const AssetsCopy& a) { a.Edit(kLevel, [](json& j) { Keep(j["rings"], 3); }); },
     "levels/level_01.json: rings: 3 rings; a layout needs at least 4"},
    {"FewerThanThreeIndicatorGroups",
     [](const AssetsCopy& a) {
         // The list exists only in the older form, hence the conversion. In the ring form the same
         // lack is reported at the ring itself, as in ASecondRingWithoutIndicators.
         a.Edit(kLevel, [](json& j) {
             OldForm(j);
             Keep(j["indicatorGroups"], 1);
         });
     },
     "levels/level_01.json: indicatorGroups: 1 groups; the first three rings need one indicator group each"},
    {"BandsThatDoNotAscend",
     [](const AssetsCopy& a) {
         // Ring2 ends at level 6, so a band of 5 to 9 overlaps it at 5 and 6. The upper end is set
         // too, which keeps the band itself from being empty and leaves the order as the rule that
         // is broken.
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
     [](const AssetsCopy& a) {
         // The count is changed after the conversion on purpose. OldForm types as many places as
         // the count says, so raising it from 8 to 9 beforehand would give nine matching places
         // and no problem.
         a.Edit(kLevel, [](json& j) {
             OldForm(j);
             j["rings"][1]["placeCount"] = 9;
         });
     },
     "levels/level_01.json: rings[1] (Ring2).places: 8 places for a placeCount of 9"},
    {"APlaceOffTheCircularLayout",
     [](const AssetsCopy& a) {
         // Index 3 is the fourth of eight places, whose angle is 360 / 8 * 3.5 = 157.5 degrees.
         a.Edit(kLevel, [](json& j) {
             OldForm(j);
             j["rings"][1]["places"][3]["rotation"] = {0, 100, 0};
         });
     },
     "levels/level_01.json: rings[1] (Ring2).places[3].rotation: (0, 100, 0), expected (0, 157.5, 0) as laid "
     "out for 8 places"},
    {"TooFewPlacesToMerge",
     [](const AssetsCopy& a) {
         // 90 and 270 degrees are just where two places belong (180 * 0.5 and 180 * 1.5), so the
         // list agrees with its count and the least number of places is the one rule broken.
         a.Edit(kLevel, [](json& j) {
             OldForm(j);
             j["rings"][4]["placeCount"] = 2;
             j["rings"][4]["places"] =
                 json::parse(R"([{"idx":1,"rotation":[0,90,0]},{"idx":2,"rotation":[0,270,0]}])");
         });
     },
     "levels/level_01.json: rings[4] (Ring5).placeCount: 2; a ring needs at least 3 places"},
    {"AMissingOffset",
     [](const AssetsCopy& a) {
         // The last entry is removed, so the other offsets keep their positions and ring position
         // 4 is the one left without.
         a.Edit(kLevel, [](json& j) {
             OldForm(j);
             j["circleOffset"].erase(4);
         });
     },
     "levels/level_01.json: circleOffset: no offset for ring position 4 (rings[4] (Ring5))"},
    {"AMissingScale",
     [](const AssetsCopy& a) {
         a.Edit(kLevel, [](json& j) {
             OldForm(j);
             Keep(j["itemScaleFixerList"], 2);
         });
     },
     "levels/level_01.json: itemScaleFixerList: no scale for ring position 2 (rings[2] (Ring3))"},
    {"AMissingColour",
     [](const AssetsCopy& a) {
         // Colours are matched to rings by name, not by position. Removing the second entry
         // therefore leaves Ring2 without a colour and does not shift the colours of the rings
         // after it.
         a.Edit(kLevel, [](json& j) {
             OldForm(j);
             j["circleDatas"].erase(1);
         });
     },
     "levels/level_01.json: circleDatas: rings[1] (Ring2) has no colour"},
    {"AColourForNoRing",
     [](const AssetsCopy& a) {
         // Renaming the entry takes Ring1's colour away too. That may bring a second problem,
         // which does no harm: the test looks for the expected line among the problems found.
         a.Edit(kLevel, [](json& j) {
             OldForm(j);
             j["circleDatas"][0]["ring"] = "Ring9";
         });
     },
     "levels/level_01.json: circleDatas[0].ring: no ring is named \"Ring9\""},
    {"AColourThatIsNoColour",
     [](const AssetsCopy& a) {
         a.Edit(kLevel, [](json& j) {
             OldForm(j);
             j["circleDatas"][0]["colour"] = "teal";
         });
     },
     "levels/level_01.json: circleDatas[0].colour: \"teal\" is not a colour of the form #RRGGBB"},
    // The ring records, places derived from their count.
    {"AMissingKeyRadius",
     [](const AssetsCopy& a) { a.Edit(kLevel, [](json& j) { j["rings"][4].erase("keyRadius"); }); },
     "levels/level_01.json: rings[4].keyRadius: missing"},
    {"AKeyScaleOfTwoNumbers",
     [](const AssetsCopy& a) { a.Edit(kLevel, [](json& j) {
                                   j["rings"][2]["keyScale"] = {1, 2};
                               }); },
     "levels/level_01.json: rings[2].keyScale: must be an array of three numbers"},
    {"ARingWithoutColour",
     [](const AssetsCopy& a) { a.Edit(kLevel, [](json& j) { j["rings"][1].erase("colour"); }); },
     "levels/level_01.json: rings[1].colour: missing"},
    {"ARingColourThatIsNoColour",
     [](const AssetsCopy& a) { a.Edit(kLevel, [](json& j) { j["rings"][0]["colour"] = "teal"; }); },
     "levels/level_01.json: rings[0].colour: \"teal\" is not a colour of the form #RRGGBB"},
    {"ASecondRingWithoutIndicators",
     [](const AssetsCopy& a) { a.Edit(kLevel, [](json& j) { j["rings"][1].erase("indicators"); }); },
     "levels/level_01.json: rings[1] (Ring2).indicators: missing: each of the first three rings needs "
     "indicators of its own"},
    {"IndicatorsAfterARingWithout",
     [](const AssetsCopy& a) {
         // The first three rings keep their indicators, so the minimum is met and the gap at Ring4
         // before Ring5 is what gets refused. Erasing the member is harmless if Ring4 has none to
         // begin with.
         a.Edit(kLevel, [](json& j) {
             j["rings"][3].erase("indicators");
             j["rings"][4]["indicators"] = {{"startsActive", false}};
         });
     },
     "levels/level_01.json: rings[4] (Ring5).indicators: the rings with indicators of their own must come "
     "first, and rings[3] (Ring4) has none"},
    {"IndicatorsThatAreNoObject",
     [](const AssetsCopy& a) { a.Edit(kLevel, [](json& j) { j["rings"][0]["indicators"] = true; }); },
     "levels/level_01.json: rings[0].indicators: must be an object"},
    {"ADerivedRingOfTooFewPlaces",
     [](const AssetsCopy& a) { a.Edit(kLevel, [](json& j) { j["rings"][4]["placeCount"] = 2; }); },
     "levels/level_01.json: rings[4] (Ring5).placeCount: 2; a ring needs at least 3 places"},
    {"ADerivedRingOfTooManyPlaces",
     [](const AssetsCopy& a) { a.Edit(kLevel, [](json& j) { j["rings"][1]["placeCount"] = 65; }); },
     "levels/level_01.json: rings[1] (Ring2).placeCount: 65 places; a ring holds at most 64"},
    {"APlaceCountInQuotes",
     [](const AssetsCopy& a) { a.Edit(kLevel, [](json& j) { j["rings"][0]["placeCount"] = "10"; }); },
     "levels/level_01.json: rings[0].placeCount: must be a 32-bit integer"},
    {"AColourOrderNamingNoRing",
     [](const AssetsCopy& a) {
         a.Edit(kLevel, [](json& j) { j["colourOrder"] = {"Ring1", "Ring2", "Ring3", "Ring4", "Ring9"}; });
     },
     "levels/level_01.json: colourOrder[4]: no ring is named \"Ring9\""},
    {"AColourOrderNamingARingTwice",
     [](const AssetsCopy& a) {
         // Ring2 stands in Ring3's place, so the list still has five names. The repeated name is
         // found at index 2, where it occurs for the second time.
         a.Edit(kLevel, [](json& j) { j["colourOrder"] = {"Ring1", "Ring2", "Ring2", "Ring4", "Ring5"}; });
     },
     "levels/level_01.json: colourOrder[2]: \"Ring2\" is named twice"},
    {"AColourOrderLeavingOutARing",
     [](const AssetsCopy& a) {
         a.Edit(kLevel, [](json& j) { j["colourOrder"] = {"Ring1", "Ring2", "Ring4", "Ring5"}; });
     },
     "levels/level_01.json: colourOrder: rings[2] (Ring3) is missing; the order names every ring once"},
    // A field given in both forms: which one the designer meant cannot be known.
    {"OffsetsInBothForms",
     [](const AssetsCopy& a) {
         // Five offsets for five rings: the list alone would have the right length, so the refusal
         // comes from the rings giving the value as well.
         a.Edit(kLevel, [](json& j) { j["circleOffset"] = {10.0, 6.6, 3.3, 1.65, 1.65}; });
     },
     "levels/level_01.json: circleOffset: given twice, here and in the rings (rings[0].keyRadius); a layout "
     "gives it in the rings' \"keyRadius\" or in this list, not both"},
    {"ScalesInBothForms",
     [](const AssetsCopy& a) {
         // An empty list still counts as given: the presence of the member decides, not its
         // content. Ring1's own scale is removed to show that the message points at the first ring
         // that has one, which is now rings[1].
         a.Edit(kLevel, [](json& j) {
             j["itemScaleFixerList"] = json::array();
             j["rings"][0].erase("keyScale");
         });
     },
     "levels/level_01.json: itemScaleFixerList: given twice, here and in the rings (rings[1].keyScale)"},
    {"ColoursInBothForms",
     [](const AssetsCopy& a) {
         // A converted copy supplies a correct circleDatas while the rings in `j` keep their
         // colours. Both forms are then right in themselves and even agree, and are refused all
         // the same.
         a.Edit(kLevel, [](json& j) {
             json old = j;
             OldForm(old);
             j["circleDatas"] = old["circleDatas"];
         });
     },
     "levels/level_01.json: circleDatas: given twice, here and in the rings (rings[0].colour)"},
    {"IndicatorsInBothForms",
     [](const AssetsCopy& a) {
         // Parsed from text because a braced {{"startsActive", true}} would become a single
         // object, where the list needs an array holding one.
         a.Edit(kLevel, [](json& j) { j["indicatorGroups"] = json::parse(R"([{"startsActive": true}])"); });
     },
     "levels/level_01.json: indicatorGroups: given twice, here and in the rings (rings[0].indicators)"},
    {"AColourOrderBesideCircleDatas",
     [](const AssetsCopy& a) {
         // The order is set twice because OldForm uses it to sort circleDatas and then erases it.
         // After the second assignment the two name the same order, so nothing but their standing
         // side by side can be refused.
         a.Edit(kLevel, [](json& j) {
             j["colourOrder"] = {"Ring1", "Ring2", "Ring3", "Ring4", "Ring5"};
             OldForm(j);
             j["colourOrder"] = {"Ring1", "Ring2", "Ring3", "Ring4", "Ring5"};
         });
     },
     "levels/level_01.json: colourOrder: given beside circleDatas, whose order is the colour order"},
    // The older form: one entry for each ring, no more, and one colour a ring.
    {"MoreOffsetsThanRings",
     [](const AssetsCopy& a) {
         a.Edit(kLevel, [](json& j) {
             OldForm(j);
             j["circleOffset"].push_back(1.0);
         });
     },
     "levels/level_01.json: circleOffset: 6 offsets for 5 rings; the list holds one for each ring"},
    {"MoreIndicatorGroupsThanRings",
     [](const AssetsCopy& a) {
         // Six groups exceed the five rings but stay below the general limit of 16 entries, so it
         // is the comparison with the number of rings that answers. The braced pair becomes one
         // object here, copied six times.
         a.Edit(kLevel, [](json& j) {
             OldForm(j);
             j["indicatorGroups"] = Copies(6, {{"startsActive", false}});
         });
     },
     "levels/level_01.json: indicatorGroups: 6 groups for 5 rings"},
    {"TwoColoursForOneRing",
     [](const AssetsCopy& a) {
         // Entry 3 was Ring4's. The problem is reported at the later entry and names the earlier
         // one, circleDatas[0], which holds Ring1's colour.
         a.Edit(kLevel, [](json& j) {
             OldForm(j);
             j["circleDatas"][3]["ring"] = "Ring1";
         });
     },
     "levels/level_01.json: circleDatas[3].ring: \"Ring1\" has a colour already, at circleDatas[0]"},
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
         // A problem with a file as a whole has "(file)" where the field's name would stand.
         a.Edit("game_manager.json", [](json& j) { j["levels"] = {"levels/none.json"}; });
     },
     "levels/none.json: (file): cannot be read"},
    {"AMissingField",
     [](const AssetsCopy& a) { a.Edit("game_manager.json", [](json& j) { j.erase("defaultRowCount"); }); },
     "game_manager.json: defaultRowCount: missing"},
    {"ACycleStartOfZero",
     [](const AssetsCopy& a) {
         // Three layouts fix the upper bound named in the message. The cycle start counts layouts
         // from 1, so 0 is the value just below the range and 4, in the next case, the one just
         // above.
         a.Edit("game_manager.json", [](json& j) {
             j["levels"] = {kLevel, kLevel, kLevel};
             j["levelCycleFrom"] = 0;
         });
     },
     "game_manager.json: levelCycleFrom: 0; must lie between 1 and 3 (the layout of \"levels\", counted from "
     "1, from which the levels after the last layout cycle)"},
    {"ACycleStartPastTheLayouts",
     [](const AssetsCopy& a) {
         a.Edit("game_manager.json", [](json& j) {
             j["levels"] = {kLevel, kLevel, kLevel};
             j["levelCycleFrom"] = 4;
         });
     },
     "game_manager.json: levelCycleFrom: 4; must lie between 1 and 3"},
    {"ACycleStartInQuotes",
     [](const AssetsCopy& a) { a.Edit("game_manager.json", [](json& j) { j["levelCycleFrom"] = "2"; }); },
     "game_manager.json: levelCycleFrom: must be a 32-bit integer"},
    {"AFractionalCycleStart",
     [](const AssetsCopy& a) { a.Edit("game_manager.json", [](json& j) { j["levelCycleFrom"] = 1.5; }); },
     "game_manager.json: levelCycleFrom: must be a 32-bit integer"},
    {"ACycleStartBeyond32Bits",
     [](const AssetsCopy& a) {
         // 2 to the power of 40 needs more than 32 bits, so it is refused by its type before any
         // range is looked at. The shift is done in int64_t because the same shift of a plain int
         // would be undefined.
         a.Edit("game_manager.json", [](json& j) { j["levelCycleFrom"] = int64_t{1} << 40; });
     },
     "game_manager.json: levelCycleFrom: must be a 32-bit integer"},
    {"ACycleStartBesideUnreadableLayouts",
     [](const AssetsCopy& a) {
         // With "levels" unreadable there is no number of layouts to compare the cycle start with.
         // Its type has to be checked nevertheless, so that a designer sees both mistakes at once.
         a.Edit("game_manager.json", [](json& j) {
             j["levels"] = "levels/level_01.json";
             j["levelCycleFrom"] = "first";
         });
     },
     "game_manager.json: levelCycleFrom: must be a 32-bit integer"},
    {"ATubeThicknessBeyondItsLimit",
     [](const AssetsCopy& a) { a.Edit("board.json", [](json& j) { j["rings"]["minimumTubePixels"] = 65; }); },
     "board.json: rings.minimumTubePixels: 65 is above the largest allowed, 64 pixels"},
    {"AColourSafeColourThatIsNoColour",
     [](const AssetsCopy& a) {
         a.Edit("board.json", [](json& j) { j["rings"]["colourSafe"][2] = "brick"; });
     },
     "board.json: rings.colourSafe[2]: \"brick\" is not a colour"},
    {"AnEmptyColourSafePalette",
     [](const AssetsCopy& a) {
         // json::array() is needed to write []; assigning a bare {} would write null, which is a
         // different mistake.
         a.Edit("board.json", [](json& j) { j["rings"]["colourSafe"] = json::array(); });
     },
     "board.json: rings.colourSafe: must hold at least one colour"},
    {"ATooLongColourSafePalette",
     [](const AssetsCopy& a) {
         a.Edit("board.json", [](json& j) {
             j["rings"]["colourSafe"] = json::array();
             // The <= adds one colour more than the limit: 17 where 16 are allowed.
             for (size_t i = 0; i <= DesignerData::Limits::kMaxRings; ++i)
                 j["rings"]["colourSafe"].push_back("#FFFFFF");
         });
     },
     "board.json: rings.colourSafe: 17 colours"},
    {"RingsThatAreNoObject",
     [](const AssetsCopy& a) { a.Edit("board.json", [](json& j) { j["rings"] = 3; }); },
     "board.json: rings: must be an object"},
};

// Has no state of its own. It exists so that both tables, kBadData here and kHostileData further
// down, run through the same test body.
class InvalidDesignerData : public ::testing::TestWithParam<BadData> {};

TEST_P(InvalidDesignerData, IsRefusedWithAMessageNamingFileAndField) {
    AssetsCopy assets;
    GetParam().spoil(assets);
    // The root is passed in, so the assets path of the process stays as it is. The loader reports
    // by filling `problems` and returns a value even for spoiled data, which is why the checks
    // below can follow directly.
    const DesignerData data = DesignerData::Load(assets.path());
    EXPECT_FALSE(data.Valid());
    // One matching line is enough, wherever it stands. A single spoiled field can cause follow-up
    // problems, and their number and order are not part of what is tested.
    const bool found = std::any_of(data.problems.begin(), data.problems.end(), [](const std::string& p) {
        return p.find(GetParam().expected) != std::string::npos;
    });
    EXPECT_TRUE(found) << "expected: " << GetParam().expected << "\nfound:\n" << Joined(data.problems);
}

// The last argument names each test after its case. Without it GoogleTest would number them, and a
// row inserted in the middle would rename the ones after it.
INSTANTIATE_TEST_SUITE_P(DesignerData, InvalidDesignerData, ::testing::ValuesIn(kBadData),
                         [](const ::testing::TestParamInfo<BadData>& param) {
                             return std::string(param.param.name);
                         });

using Limits = DesignerData::Limits;

// A price table of `count` levels from 0.
std::string PriceTable(size_t count) {
    // A count of 3 gives {"Pricing": {"0": 1, "1": 1, "2": 1}}. A table of 1000 entries thus ends
    // at level 999, the highest level allowed, while the 1001st entry would be level 1000.
    std::string text = "{\"Pricing\": {";
    for (size_t i = 0; i < count; ++i)
        text += (i ? ", \"" : "\"") + std::to_string(i) + "\": 1";
    return text + "}}";
}

// Despite the name, this file also holds the columns, the spawn band, the grid spacing and the
// list of layouts, and the cases for those use it too.
const char* kRows = "game_manager.json";

// Run by the same test as kBadData, but with values chosen to hurt: a loader that reserved memory
// or looped by a count before checking it would stall or run out of memory here instead of
// returning. Most limits are checked far beyond their bound; where the exact edge matters, the
// case lies one step past it.
const BadData kHostileData[] = {
    // Sizes and counts.
    {"AHugeRowCount",
     [](const AssetsCopy& a) { a.Edit(kRows, [](json& j) { j["defaultRowCount"] = INT32_MAX; }); },
     "game_manager.json: defaultRowCount: 2147483647; must lie between 1 and 9"},
    {"RowsThatLeaveNoRoomForTheUpgrades",
     [](const AssetsCopy& a) {
         // Nine rows and the three from the upgrades make the twelve a column may have; ten would
         // make thirteen.
         a.Edit(kRows, [](json& j) { j["defaultRowCount"] = Limits::kMaxDefaultRows + 1; });
     },
     "game_manager.json: defaultRowCount: 10; must lie between 1 and 9 (a column needs at least one slot; "
     "with "
     "the 3 rows the upgrades add, at most 12)"},
    {"ANegativeRowCount",
     [](const AssetsCopy& a) { a.Edit(kRows, [](json& j) { j["defaultRowCount"] = -1; }); },
     "game_manager.json: defaultRowCount: -1; must lie between 1 and 9"},
    {"TenThousandColumns",
     [](const AssetsCopy& a) { a.Edit(kRows, [](json& j) { j["defaultColumnCount"] = 10000; }); },
     "game_manager.json: defaultColumnCount: 10000; must lie between 1 and 8 (the grid needs at least one "
     "column; with the 4 columns the upgrades add, at most 12)"},
    {"NoColumns", [](const AssetsCopy& a) { a.Edit(kRows, [](json& j) { j["defaultColumnCount"] = 0; }); },
     "game_manager.json: defaultColumnCount: 0; must lie between 1 and 8"},
    {"ASpawnBandFromLevelZero",
     [](const AssetsCopy& a) { a.Edit(kRows, [](json& j) { j["defaultMinItemLevel"] = 0; }); },
     "game_manager.json: defaultMinItemLevel: 0; must lie between 1 and 999 (key levels run from 1 to 999)"},
    {"ASpawnBandBeyondEveryKey",
     [](const AssetsCopy& a) { a.Edit(kRows, [](json& j) { j["defaultMaxItemLevel"] = 1000000; }); },
     "game_manager.json: defaultMaxItemLevel: 1000000; must lie between 1 and 999"},
    {"ANegativeSpawnGap",
     [](const AssetsCopy& a) { a.Edit(kRows, [](json& j) { j["spawnedItemMaxValueDiff"] = -5; }); },
     "game_manager.json: spawnedItemMaxValueDiff: -5; must lie between 0 and 999"},
    {"AHugeGridSpacing", [](const AssetsCopy& a) { a.Edit(kRows, [](json& j) { j["rowOffset"] = 1e30; }); },
     "game_manager.json: rowOffset: 1e+30 is above the largest allowed, 1000"},
    {"TooManyLevelFiles",
     [](const AssetsCopy& a) { a.Edit(kRows, [](json& j) { j["levels"] = Copies(1000, kLevel); }); },
     "game_manager.json: levels: 1000 level layouts; the game holds at most 64"},
    {"TenThousandRings",
     [](const AssetsCopy& a) { a.Edit(kLevel, [](json& j) { j["rings"] = Copies(10000, json::object()); }); },
     "levels/level_01.json: rings: 10000 rings; a layout holds at most 16"},
    {"AHugePlaceCount",
     [](const AssetsCopy& a) { a.Edit(kLevel, [](json& j) { j["rings"][0]["placeCount"] = 10000; }); },
     "levels/level_01.json: rings[0] (Ring1).placeCount: 10000 places; a ring holds at most 64"},
    {"AHugePlacesList",
     [](const AssetsCopy& a) {
         // The length has to be refused as a whole. Checked entry by entry, a thousand copies of
         // the same place would each bring problems of their own.
         a.Edit(kLevel, [](json& j) {
             j["rings"][0]["places"] = Copies(1000, {{"idx", 1}, {"rotation", {0, 18.0, 0}}});
         });
     },
     "levels/level_01.json: rings[0].places: 1000 places; a ring holds at most 64"},
    {"ALongPerRingList",
     [](const AssetsCopy& a) {
         // Six offsets are reported against the number of rings, as in MoreOffsetsThanRings; a
         // thousand meet the fixed limit of 16, which does not depend on how many rings there are.
         a.Edit(kLevel, [](json& j) {
             OldForm(j);
             j["circleOffset"] = Copies(1000, 0);
         });
     },
     "levels/level_01.json: circleOffset: 1000 offsets; a layout holds at most 16"},
    {"ALongColourOrder",
     [](const AssetsCopy& a) { a.Edit(kLevel, [](json& j) { j["colourOrder"] = Copies(1000, "Ring1"); }); },
     "levels/level_01.json: colourOrder: 1000 names; a layout holds at most 16"},
    {"ABandBelowLevelOne",
     [](const AssetsCopy& a) { a.Edit(kLevel, [](json& j) { j["rings"][0]["minLevel"] = 0; }); },
     "levels/level_01.json: rings[0] (Ring1).minLevel: 0; must lie between 1 and 999"},
    {"ABandBeyondEveryKey",
     [](const AssetsCopy& a) { a.Edit(kLevel, [](json& j) { j["rings"][4]["maxLevel"] = INT32_MAX; }); },
     "levels/level_01.json: rings[4] (Ring5).maxLevel: 2147483647; must lie between 1 and 999"},
    {"AnEndlessTween",
     [](const AssetsCopy& a) { a.Edit("feedback.json", [](json& j) { j["gridKeyMoveTime"] = 86400; }); },
     "feedback.json: gridKeyMoveTime: 86400 is above the largest allowed, 10 s"},
    {"ADurationNoFloatHolds",
     [](const AssetsCopy& a) { a.Edit("feedback.json", [](json& j) { j["indicatorFadeTime"] = 1e39; }); },
     "feedback.json: indicatorFadeTime: must be a number within the range of a float"},
    {"ANegativeDuration",
     [](const AssetsCopy& a) { a.Edit("feedback.json", [](json& j) { j["keyToCircleMoveTime"] = -0.5; }); },
     "feedback.json: keyToCircleMoveTime: must not be negative (found -0.5)"},

    // Files that are no regular files of a bounded size: none is opened for reading, so none
    // blocks (a FIFO) or streams without end (/dev/zero).
    {"ALevelFileThatIsDevZero",
     [](const AssetsCopy& a) {
         a.Swap(kLevel, [](const fs::path& p) { fs::create_symlink("/dev/zero", p); });
     },
     "levels/level_01.json: (file): not a regular file"},
    {"APriceTableThatIsAFifo",
     [](const AssetsCopy& a) {
         a.Swap("prices/row_prices.json", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); });
     },
     "prices/row_prices.json: (file): not a regular file"},
    {"AFileThatIsADirectory",
     [](const AssetsCopy& a) { a.Swap("feedback.json", [](const fs::path& p) { fs::create_directory(p); }); },
     "feedback.json: (file): not a regular file"},
    {"AFileOverTheSizeBound",
     [](const AssetsCopy& a) {
         // Two characters and kMaxFileBytes - 1 blanks make exactly one byte more than allowed.
         // The text is still valid JSON, since blanks may follow the value, so the size is the one
         // reason to refuse it.
         a.WriteText("board.json", "{}" + std::string(Limits::kMaxFileBytes - 1, ' '));
     },
     "board.json: (file): larger than 1 MiB"},
    {"NestingWithoutEnd", [](const AssetsCopy& a) { a.WriteText("board.json", std::string(100000, '[')); },
     "board.json: (file): nested deeper than 16 levels"},

    // A key twice in one object: which value was meant cannot be known.
    {"ADuplicateKeyAtTopLevel",
     [](const AssetsCopy& a) {
         // The searched text repeats the shipped file, value and comma included. Changing the
         // default row count there means changing both strings here.
         a.Replace(kRows, "\"defaultRowCount\": 4,", "\"defaultRowCount\": 4, \"defaultRowCount\": 8,");
     },
     "game_manager.json: defaultRowCount: duplicate key"},
    {"ADuplicateKeyInARing",
     [](const AssetsCopy& a) {
         a.Replace(kLevel, "\"name\": \"Ring2\",", "\"name\": \"Ring2\", \"name\": \"Ring9\",");
     },
     "levels/level_01.json: rings[1].name: duplicate key"},
    {"ADuplicateKeyDeeper",
     [](const AssetsCopy& a) {
         // After the Edit the file has dump's form, with "idx" sorted before "rotation"; that is
         // why a comma follows the 3. Replace takes the first match, which is the third place of
         // the first ring: rings[0].places[2].
         a.Edit(kLevel, [](json& j) { OldForm(j); });
         a.Replace(kLevel, "\"idx\": 3,", "\"idx\": 3, \"idx\": 4,");
     },
     "levels/level_01.json: rings[0].places[2].idx: duplicate key"},
    {"ADuplicateKeyInARingsIndicators",
     [](const AssetsCopy& a) {
         // The first match in the shipped text has to be Ring1's indicators, written on one line,
         // for the path rings[0] to hold.
         a.Replace(kLevel, "{\"startsActive\": true}", "{\"startsActive\": true, \"startsActive\": false}");
     },
     "levels/level_01.json: rings[0].indicators.startsActive: duplicate key"},
    {"ADuplicateLevelInAPriceTable",
     [](const AssetsCopy& a) {
         a.WriteText("prices/key_prices.json", R"({"Pricing": {"1": 1, "2": 2, "1": 100}})");
     },
     "prices/key_prices.json: Pricing[\"1\"]: duplicate key"},
    {"ManyDuplicateKeys",
     [](const AssetsCopy& a) {
         // The member stands 21 times, so 20 of them are duplicates. The summary line counts 12
         // more, after eight that are listed one by one: a file full of repeats cannot flood the
         // list of problems.
         std::string text = "{\"camera\": {}";
         for (int i = 0; i < 20; ++i)
             text += ", \"camera\": {}";
         a.WriteText("board.json", text + "}");
     },
     "board.json: (file): 12 more duplicate keys"},

    // Price tables: no price gives money, every price and level is a 32-bit integer.
    {"ANegativeRowPrice",
     [](const AssetsCopy& a) { a.WriteText("prices/row_prices.json", R"({"Pricing": {"1": -100000}})"); },
     "prices/row_prices.json: Pricing[\"1\"]: the price must not be negative (found -100000)"},
    {"TheSmallestIntegerAsAPrice",
     [](const AssetsCopy& a) {
         // The smallest 32-bit integer passes the type check, so the refusal comes from the rule
         // on negative prices. It is also the value whose negation overflows.
         a.WriteText("prices/column_prices.json", R"({"Pricing": {"2": -2147483648}})");
     },
     "prices/column_prices.json: Pricing[\"2\"]: the price must not be negative (found -2147483648)"},
    {"AFractionalPrice",
     [](const AssetsCopy& a) { a.WriteText("prices/key_prices.json", R"({"Pricing": {"3": 2.5}})"); },
     "prices/key_prices.json: Pricing[\"3\"]: the price must be a 32-bit integer (found 2.5)"},
    {"APriceBeyond32Bits",
     [](const AssetsCopy& a) { a.WriteText("prices/key_prices.json", R"({"Pricing": {"3": 2147483648}})"); },
     "prices/key_prices.json: Pricing[\"3\"]: the price must be a 32-bit integer (found 2147483648)"},
    {"APriceInQuotes",
     [](const AssetsCopy& a) { a.WriteText("prices/key_prices.json", R"({"Pricing": {"3": "300"}})"); },
     "prices/key_prices.json: Pricing[\"3\"]: the price must be a 32-bit integer (found \"300\")"},
    {"ANegativeLevel",
     [](const AssetsCopy& a) { a.WriteText("prices/row_prices.json", R"({"Pricing": {"-1": 5}})"); },
     "prices/row_prices.json: Pricing[\"-1\"]: the key \"-1\" is not an integer level from 0 to 999"},
    {"ALevelBeyondTheBound",
     [](const AssetsCopy& a) { a.WriteText("prices/row_prices.json", R"({"Pricing": {"1000": 5}})"); },
     "prices/row_prices.json: Pricing[\"1000\"]: the key \"1000\" is not an integer level from 0 to 999"},
    {"ALevelWithASign",
     [](const AssetsCopy& a) { a.WriteText("prices/row_prices.json", R"({"Pricing": {"+1": 5}})"); },
     "prices/row_prices.json: Pricing[\"+1\"]: the key \"+1\" is not an integer level"},
    {"ALevelWithALeadingZero",
     [](const AssetsCopy& a) { a.WriteText("prices/row_prices.json", R"({"Pricing": {"1": 5, "01": 6}})"); },
     "prices/row_prices.json: Pricing[\"01\"]: the key \"01\" must be written without leading zeros"},
    {"APriceTableTooLarge",
     [](const AssetsCopy& a) {
         a.WriteText("prices/key_prices.json", PriceTable(Limits::kMaxPriceEntries + 1));
     },
     "prices/key_prices.json: Pricing: 1001 prices; a table holds at most 1000"},
};

// The prefix differs from that of the first table, as GoogleTest requires when one suite is
// instantiated twice. Names then need to be unique within their own table only.
INSTANTIATE_TEST_SUITE_P(HostileDesignerData, InvalidDesignerData, ::testing::ValuesIn(kHostileData),
                         [](const ::testing::TestParamInfo<BadData>& param) {
                             return std::string(param.param.name);
                         });

// "levelCycleFrom" may be left out (the levels then cycle through every layout) or name any layout.
TEST(DesignerData, TheCycleStartIsOptionalAndMayNameAnyLayout) {
    const struct {
        const char* name;
        std::function<void(json&)> change;
        int32_t expected;
    } cases[] = {
        {"left out", [](json& j) { j.erase("levelCycleFrom"); }, 1},
        {"the first", [](json& j) { j["levelCycleFrom"] = 1; }, 1},
        {"the last of three",
         [](json& j) {
             // The same file three times makes 3 the last layout, however many layouts the game
             // ships.
             j["levels"] = {kLevel, kLevel, kLevel};
             j["levelCycleFrom"] = 3;
         },
         3},
        {"one layout",
         [](json& j) {
             j["levels"] = {kLevel};
             j["levelCycleFrom"] = 1;
         },
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case, so that the change made for one does not carry over into the
        // next.
        AssetsCopy assets;
        assets.Edit("game_manager.json", c.change);
        const DesignerData data = DesignerData::Load(assets.path());
        EXPECT_TRUE(data.Valid()) << Joined(data.problems);
        EXPECT_EQ(data.levelCycleFrom, c.expected);
    }
}

TEST(DesignerData, TheRingsLookIsOptionalAndEachOfItsMembersToo) {
    // Taken from a default-constructed look, not written as numbers, so the expectations follow
    // when the defaults change. What a file leaves out must come back as these values.
    const DesignerData::BoardLook defaults;
    const struct {
        const char* name;
        std::function<void(json&)> change;
        float tubePixels;
        size_t paletteSize;
    } cases[] = {
        {"none", [](json& j) { j.erase("rings"); }, defaults.ringMinimumTubePixels,
         defaults.colourSafeRings.size()},
        {"no palette",
         [](json& j) {
             // Assigning the whole object drops the palette the shipped file gives, so the palette
             // size expected is the default's.
             j["rings"] = {{"minimumTubePixels", 5}};
         },
         5, defaults.colourSafeRings.size()},
        {"a palette alone",
         [](json& j) {
             j["rings"] = {{"colourSafe", {"#000000", "#FFFFFF"}}};
         },
         defaults.ringMinimumTubePixels, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AssetsCopy assets;
        assets.Edit("board.json", c.change);
        const DesignerData data = DesignerData::Load(assets.path());
        EXPECT_TRUE(data.Valid()) << Joined(data.problems);
        EXPECT_EQ(data.board.ringMinimumTubePixels, c.tubePixels);
        EXPECT_EQ(data.board.colourSafeRings.size(), c.paletteSize);
    }
}

// Every bound is inclusive: data at each limit loads without a problem.
TEST(DesignerData, DataAtEveryLimitLoads) {
    AssetsCopy assets;
    assets.Edit(kRows, [](json& j) {
        j["defaultRowCount"] = Limits::kMaxDefaultRows;
        j["defaultColumnCount"] = Limits::kMaxDefaultColumns;
        // Both ends of the spawn band at the top level make a band of a single level, which is
        // allowed, and a gap of 0 is the smallest there is.
        j["defaultMinItemLevel"] = Limits::kMaxKeyLevel;
        j["defaultMaxItemLevel"] = Limits::kMaxKeyLevel;
        j["spawnedItemMaxValueDiff"] = 0;
        j["levels"] = Copies(Limits::kMaxLevelFiles, kLevel);
    });
    assets.Edit(kLevel, [](json& j) {
        // The last ring is the one whose upper end can move without overlapping a following band.
        json& last = j["rings"][j["rings"].size() - 1];
        last["maxLevel"] = Limits::kMaxKeyLevel;
        json places = json::array();
        // 360 / 64 is 5.625, which a float holds exactly, so no rounding creeps into the typed
        // angles. They run from 2.8125 to 357.1875 degrees, half a step in from either end. The
        // ring keeps its own radius, scale and colour: typed places may stand in the ring form
        // too, if they match the count.
        const float step = 360.0f / static_cast<float>(Limits::kMaxPlaces);
        for (int i = 1; i <= Limits::kMaxPlaces; ++i)
            places.push_back({{"idx", i}, {"rotation", {0, step * static_cast<float>(i) - step * 0.5f, 0}}});
        last["placeCount"] = Limits::kMaxPlaces;
        last["places"] = places;
    });
    assets.Edit("feedback.json", [](json& j) { j["gridKeyMoveTime"] = Limits::kMaxDuration; });
    // Covers both ends of both ranges: levels 0 and 999, prices 0 and the largest 32-bit integer.
    assets.WriteText("prices/row_prices.json", R"({"Pricing": {"0": 0, "999": 2147483647}})");
    assets.WriteText("prices/key_prices.json", PriceTable(Limits::kMaxPriceEntries));
    std::string board = *platform::Files::ReadText(assets.path() + "/board.json");
    // Pads the shipped file with blanks to exactly the limit, the counterpart of
    // AFileOverTheSizeBound. The shipped file must not be larger than the limit itself, as the
    // subtraction is unsigned.
    assets.WriteText("board.json", board + std::string(Limits::kMaxFileBytes - board.size(), ' '));

    const DesignerData data = DesignerData::Load(assets.path());
    EXPECT_TRUE(data.Valid()) << Joined(data.problems);
    // One file named 64 times gives 64 layouts: entries are counted, not distinct files.
    EXPECT_EQ(data.levels.size(), Limits::kMaxLevelFiles);
    EXPECT_EQ(data.game.defaultRowCount, Limits::kMaxDefaultRows);
    EXPECT_EQ(data.rowLevelPrices->PriceOf(999), INT32_MAX);
    EXPECT_EQ(data.prizePerItemLevel->PriceOf(999), 1);
}

// Two layouts are the same when every value the board is built from is, to the bit.
void ExpectSameLayout(const DesignerData::LevelLayout& a, const DesignerData::LevelLayout& b) {
    EXPECT_EQ(a.ringMeshRadius, b.ringMeshRadius);
    EXPECT_EQ(a.ringTubeRadius, b.ringTubeRadius);
    EXPECT_EQ(a.colourOrder, b.colourOrder);
    // Fatal because the loop indexes both lists by the length of the first. It leaves only this
    // helper, so the calling test still goes on to the next layout.
    ASSERT_EQ(a.rings.size(), b.rings.size());
    for (size_t i = 0; i < a.rings.size(); ++i) {
        const DesignerData::Ring &x = a.rings[i], &y = b.rings[i];
        SCOPED_TRACE(x.name);
        EXPECT_EQ(x.name, y.name);
        EXPECT_EQ(x.minLevel, y.minLevel);
        EXPECT_EQ(x.maxLevel, y.maxLevel);
        EXPECT_EQ(x.placeCount, y.placeCount);
        EXPECT_EQ(x.meshScale, y.meshScale);
        EXPECT_EQ(x.keyRadius, y.keyRadius);
        EXPECT_EQ(x.keyScale, y.keyScale);
        EXPECT_EQ(x.colour, y.colour);
        // Fatal for the same kind of reason: once both sides are known to agree, testing
        // x.indicators below is enough to dereference both.
        ASSERT_EQ(x.indicators.has_value(), y.indicators.has_value());
        if (x.indicators) {
            EXPECT_EQ(x.indicators->startsActive, y.indicators->startsActive);
        }
        ASSERT_EQ(x.places.size(), y.places.size());
        for (size_t p = 0; p < x.places.size(); ++p) {
            EXPECT_EQ(x.places[p].idx, y.places[p].idx);
            EXPECT_EQ(x.places[p].rotation, y.places[p].rotation) << "place " << p;
        }
    }
}

// Every shipped layout, and one with its own colour order, reads to the same layout in both forms.
TEST(DesignerData, ALayoutInTheOlderFormReadsToTheSameLayout) {
    const struct {
        const char* name;
        std::function<void(json&)> change; // applied to the ring-record form before both are written
    } cases[] = {
        {"as shipped", [](json&) {}},
        {"a colour order of its own",
         [](json& j) {
             // The rings from the third on, then the first two.
             json order = json::array();
             // With five rings this names Ring3, Ring4, Ring5, Ring1, Ring2. The remainder keeps
             // it valid for a layout with another number of rings, since the change is applied to
             // each shipped one.
             for (size_t i = 0; i < j["rings"].size(); ++i)
                 order.push_back(j["rings"][(i + 2) % j["rings"].size()]["name"]);
             j["colourOrder"] = order;
         }},
        {"a ring of 64 places", [](json& j) { j["rings"].back()["placeCount"] = 64; }},
    };
    const DesignerData shipped = DesignerData::LoadGameData();
    ASSERT_TRUE(shipped.Valid()) << Joined(shipped.problems);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AssetsCopy current, older;
        // The shipped data supplies the names of the layout files, so a new layout is covered
        // without a change here. Each file should be named once in it: a file visited twice would
        // go through OldForm twice.
        for (const DesignerData::LevelLayout& layout : shipped.levels) {
            current.Edit(layout.file, c.change);
            older.Edit(layout.file, [&](json& j) {
                // The change comes first because it is written for the ring form. OldForm then
                // carries its effect over, for example by turning "colourOrder" into the order of
                // circleDatas.
                c.change(j);
                OldForm(j);
            });
        }
        const DesignerData a = DesignerData::Load(current.path()), b = DesignerData::Load(older.path());
        ASSERT_TRUE(a.Valid()) << Joined(a.problems);
        ASSERT_TRUE(b.Valid()) << Joined(b.problems);
        // Both sizes are checked before indexing, and against the shipped number, so that two
        // loads that lost the same layouts could not pass as equal.
        ASSERT_EQ(a.levels.size(), shipped.levels.size());
        ASSERT_EQ(b.levels.size(), shipped.levels.size());
        for (size_t i = 0; i < a.levels.size(); ++i) {
            SCOPED_TRACE(a.levels[i].file);
            ExpectSameLayout(a.levels[i], b.levels[i]);
        }
    }
    // The colour order as given, by ring index.
    AssetsCopy ordered;
    ordered.Edit(kLevel, [](json& j) { j["colourOrder"] = {"Ring3", "Ring4", "Ring5", "Ring1", "Ring2"}; });
    const DesignerData data = DesignerData::Load(ordered.path());
    ASSERT_TRUE(data.Valid()) << Joined(data.problems);
    // Entry p is the index of the ring that comes p-th in the colour order: Ring3 is named first,
    // so the list starts with 2. The reverse reading, each ring's position in the order, would be
    // 3, 4, 0, 1, 2.
    EXPECT_EQ(data.levels[0].colourOrder, (std::vector<size_t>{2, 3, 4, 0, 1}));
    EXPECT_EQ(shipped.levels[0].colourOrder, (std::vector<size_t>{0, 1, 2, 3, 4}));
}

// The places a count gives are, to the bit, those the layouts typed before (as the float of the
// decimal written), and a count out of bounds gives none.
TEST(DesignerData, PlacesDerivedFromTheCountAreTheOnesLayoutsTyped) {
    // The derived angle has to be rounded to four decimals before it becomes a float. The third of
    // 7 places lies at 360 / 7 * 2.5 = 128.571428..., and as a float that differs from 128.5714,
    // so leaving the rounding out would fail here and make a count disagree with places typed for
    // it.
    const struct {
        int count;
        size_t place;
        double typed; // degrees, as a shipped layout wrote them
    } cases[] = {
        {3, 0, 60.0},  {6, 5, 330.0},      {7, 0, 25.7143},  {7, 2, 128.5714},   {7, 5, 282.8571},
        {8, 0, 22.5},  {10, 9, 342.0},     {11, 0, 16.3636}, {11, 7, 245.4545},  {11, 10, 343.6364},
        {12, 0, 15.0}, {14, 13, 347.1429}, {14, 1, 38.5714}, {64, 63, 357.1875},
    };
    for (const auto& c : cases) {
        const std::vector<DesignerData::Place> places = DesignerData::PlacesOf(c.count);
        ASSERT_EQ(places.size(), static_cast<size_t>(c.count));
        EXPECT_EQ(places[c.place].idx, static_cast<int>(c.place + 1));
        EXPECT_EQ(places[c.place].rotation, glm::vec3(0, static_cast<float>(c.typed), 0))
            << c.count << " places, place " << c.place;
    }
    // 2 and 65 lie just outside the range of 3 to 64. The extreme values check that the count is
    // refused before it is used as a size, where a negative one would turn into a huge number.
    for (const int count : {INT32_MIN, -1, 0, 2, 65, INT32_MAX})
        EXPECT_TRUE(DesignerData::PlacesOf(count).empty()) << count;
}

// The data lists every file it names, once each and whether it could be read or not: what the
// live reload watches.
TEST(DesignerData, ListsTheFilesItReads) {
    // These two are not named by game_manager.json, so they close the list even when that file
    // cannot be read.
    const std::vector<std::string> fixed = {"feedback.json", "board.json"};
    const struct {
        const char* name;
        std::function<void(const AssetsCopy&)> change;
        std::vector<std::string> expected;
    } cases[] = {
        {"a layout named twice and a missing one, and a price table left out",
         [](const AssetsCopy& a) {
             a.Edit("game_manager.json", [](json& j) {
                 // The repeated layout appears once, at its first position, and the missing one
                 // keeps its place. The expected list also fixes the order: the game file, the
                 // layouts, the price tables, then the two fixed files.
                 j["levels"] = {"levels/level_02.json", "levels/none.json", "levels/level_02.json"};
                 j["rowLevelPrices"] = "";
             });
         },
         {"game_manager.json", "levels/level_02.json", "levels/none.json", "prices/key_prices.json",
          "prices/column_prices.json", "prices/key_level_prices.json", "feedback.json", "board.json"}},
        {"an unreadable game_manager.json",
         [](const AssetsCopy& a) { a.WriteText("game_manager.json", "{\"levels\": ["); },
         {"game_manager.json", "feedback.json", "board.json"}},
    };
    const DesignerData shipped = DesignerData::LoadGameData();
    // The seven are game_manager.json, four price tables, feedback.json and board.json. The
    // layouts come on top, each counted once.
    ASSERT_GE(shipped.files.size(), shipped.levels.size() + 7);
    EXPECT_EQ(shipped.files.front(), "game_manager.json");
    for (const DesignerData::LevelLayout& layout : shipped.levels)
        EXPECT_NE(std::find(shipped.files.begin(), shipped.files.end(), layout.file), shipped.files.end());
    EXPECT_EQ(std::vector<std::string>(shipped.files.end() - 2, shipped.files.end()), fixed);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AssetsCopy assets;
        c.change(assets);
        EXPECT_EQ(DesignerData::Load(assets.path()).files, c.expected);
    }
}

TEST(DesignerData, TheGameNeverStartsOnDataItCannotRun) {
    AssetsCopy assets;
    assets.Edit(kLevel, [](json& j) { Keep(j["rings"], 2); });
    // The assets path belongs to the whole process, so it is remembered here and put back at the
    // end. Up to then the checks are EXPECTs, so one that fails does not skip the restoring.
    const std::string saved = platform::Resources::AssetsPath();
    platform::Resources::SetAssetsPath(assets.path());
    platform::ScopedLogCapture log;
    {
        // The inner scope ends the runtime, and the scene with it, while the path still points at
        // the spoiled copy and the log is still being captured.
        platform::Runtime runtime;
        // A newly made store, so that settings or progress left by another test cannot steer what
        // the scene does.
        platform::PlayerPrefs::SetStore(std::make_unique<platform::MemoryPrefsStore>());
        Project::Scenes::RegisterGameScenes();
        platform::SceneManager::LoadNow(0);
        // A few frames, so that an object made only after loading would have appeared before the
        // next check looks for it.
        runtime.TickFrames(3);
        // The absence of the manager shows that the game was not started on the two rings. The log
        // check after it shows that the reason was reported as an error, with the file and the
        // field.
        EXPECT_EQ(platform::FindObjectOfType<Project::Scripts::Managers::GameManager>(), nullptr);
        EXPECT_TRUE(
            log.Contains("Designer data: levels/level_01.json: rings: 2 rings", platform::LogLevel::Error));
    }
    platform::Resources::SetAssetsPath(saved);
}

// Text without its blanks and line breaks: what wrapping must keep.
std::string Letters(const std::string& text) {
    // Applied to both the notice and the problem before they are compared, since a line may be
    // broken at a blank or within a long word. "cannot be\nread" and "cannot be read" both become
    // "cannotberead", while a lost or swapped letter still shows.
    std::string out;
    for (const char c : text)
        if (c != ' ' && c != '\n') out += c;
    return out;
}

// The notice, laid out as the renderer lays it out, lies within a portrait phone's screen (540 by
// 1170 and 1080 by 2340 have the same shape), and shows the first problem whole unless it is
// longer than a screen holds.
TEST(DesignerData, TheNoticeFitsAPhoneScreen) {
    // Loaded once for the three cases. Layout needs the real glyph widths, so without the atlas
    // the measurements below would mean nothing.
    frontend::FontAtlas atlas;
    std::string error;
    ASSERT_TRUE(atlas.Load(error)) << error;
    struct Case {
        const char* name;
        std::function<void(const AssetsCopy&)> spoil;
        bool whole; // the first problem fits in full
    };
    const Case cases[] = {
        {"an ordinary problem",
         [](const AssetsCopy& a) { a.Edit(kRows, [](json& j) { j["defaultColumnCount"] = 10000; }); }, true},
        {"a long name without a blank",
         [](const AssetsCopy& a) {
             a.Edit(kRows, [](json& j) {
                 // Sixty wide letters without a blank leave no place to wrap at, so the text fits
                 // only if a line may break within a word. The file does not exist, and the
                 // problem that says so quotes the whole name.
                 j["levels"] = {"levels/" + std::string(60, 'W') + "/level_02_extra.json"};
             });
         },
         true},
        {"a key of wide letters longer than a screen",
         [](const AssetsCopy& a) {
             // 300 times ten characters make a key of 3000. It is no integer level, so the problem
             // quotes it and becomes far longer than a screen, although it has blanks to wrap at.
             std::string key;
             for (int i = 0; i < 300; ++i)
                 key += "MWMW mwmw ";
             a.WriteText("prices/key_prices.json", "{\"Pricing\": {\"" + key + "\": 1}}");
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AssetsCopy assets;
        c.spoil(assets);
        const DesignerData data = DesignerData::Load(assets.path());
        ASSERT_FALSE(data.Valid());
        const std::string saved = platform::Resources::AssetsPath();
        // Here the scene finds the spoiled data by itself, through the process-wide path. The
        // separate Load above serves to know which problem the notice should show first.
        platform::Resources::SetAssetsPath(assets.path());
        platform::ScopedLogCapture log;
        {
            platform::Runtime runtime;
            platform::PlayerPrefs::SetStore(std::make_unique<platform::MemoryPrefsStore>());
            Project::Scenes::RegisterGameScenes();
            platform::SceneManager::LoadNow(0);
            runtime.TickFrames(1);
            const platform::GameObject* notice = runtime.scene().Find("DataErrors");
            const auto* camera = platform::FindObjectOfType<platform::Camera>();
            ASSERT_TRUE(notice && camera);
            const auto* label = notice->GetComponent<platform::Label>();
            ASSERT_NE(label, nullptr);

            // The style is copied from the label on the notice, so the measurement follows when
            // its size or alignment is changed. The label's font size is what the layout takes as
            // the line height.
            frontend::TextStyle style;
            style.lineHeight = label->fontSize;
            style.richText = label->richText;
            style.alignment = label->alignment;
            style.verticalAlignment = label->verticalAlignment;
            const frontend::TextBlock block = frontend::LayoutText(atlas, label->text, style);
            const glm::vec3 centre = notice->transform().GetPosition();
            // The height visible at the notice's depth is 2 * distance * tan(field of view / 2),
            // the field of view being vertical and in degrees. At a distance of 10 with 60 degrees
            // that is about 11.55 units, and the width about 5.33. The camera is taken to look
            // along z from x = 0, y = 0, since the edges below are placed evenly about that point.
            const float distance = centre.z - camera->transform().GetPosition().z;
            const float height = 2 * distance * std::tan(glm::radians(camera->fieldOfView) / 2);
            const float width = height * 540.0f / 1170.0f;
            // The block's bounds are relative to the notice's position, so the position is added
            // before each edge is compared.
            EXPECT_LE(centre.x + block.max.x, width / 2) << label->text;
            EXPECT_GE(centre.x + block.min.x, -width / 2) << label->text;
            EXPECT_LE(centre.y + block.max.y, height / 2) << label->text;
            EXPECT_GE(centre.y + block.min.y, -height / 2) << label->text;
            if (c.whole) {
                EXPECT_NE(Letters(label->text).find(Letters(data.problems.front())), std::string::npos)
                    << label->text;
            } else {
                // A line of three dots with more text after it: the long problem was cut, and the
                // notice goes on below the cut instead of ending there.
                EXPECT_NE(label->text.find("\n...\n"), std::string::npos) << label->text;
            }
        }
        platform::Resources::SetAssetsPath(saved);
    }
}

} // namespace
} // namespace board_test
