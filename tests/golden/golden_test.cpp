// Golden files of the game's behaviour: the state dumps of scripted runs and the autoplayer's
// per-level lines, recorded once and compared with every build, so that a change of the code
// that was meant to keep the game as it was shows any difference it makes.
//
// Each case runs its scripts (tests/golden/scripts) in order on one fresh data directory, in a
// fresh working directory where the dumps land, and compares every dump with its golden file
// (tests/golden/expected/<case>/) field by field; a dump missing or extra is a difference too.
// The autoplay cases compare the whole standard output of an autoplayed run with its golden file.
//
// Environment:
//   KEYRINGS_GOLDEN_BINARY=PATH  runs that keyrings instead of the one of this build
//   KEYRINGS_GOLDEN_UPDATE=1     rewrites the golden files that differ (and removes those no run
//                                writes any more), printing what changed, instead of failing
//   KEYRINGS_ASSETS              passed on as usual: the designer data the runs read
#include "tests/frontend/ChildRun.h"
#include "tests/support/TextFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using test_support::ChildResult;
using test_support::RunChild;
using test_support::TempDir;

const std::string kGoldenDir = KEYRINGS_SOURCE_DIR "/tests/golden";

// Dump fields that legitimately vary from run to run, left out of the comparison (JSON pointers,
// each with everything under it). Headless scripted runs tick at the fixed step with a fixed
// seed, and no dump section holds a path, a date or a measured duration (the frame counter and
// every time read the fixed step), so two runs of one build give the same dumps byte for byte
// (checked on two runs, in other directories, on a loaded machine): the list is empty. A field
// added here needs its reason beside it.
const std::vector<std::string> kVaryingFields = {};

// The most differences printed for one file; the count of the rest follows.
constexpr size_t kMaxReported = 12;

struct ScriptCase {
    const char* name;
    std::vector<const char*> scripts; // run in order on one data directory
};

const std::vector<ScriptCase> kScriptCases = {
    {"first_level", {"first_level.txt", "restart.txt"}},
    {"stuck_payout", {"stuck_payout.txt"}},
    {"purchases", {"purchases.txt"}},
    {"panels", {"panels.txt"}},
    {"corrupt_saves", {"corrupt_saves.txt"}},
    {"corrupt_ranges", {"corrupt_ranges.txt"}},
};

struct AutoplayCase {
    const char* name;
    int seed;
    int levels;
};

void PrintTo(const ScriptCase& c, std::ostream* os) {
    *os << c.name;
}
void PrintTo(const AutoplayCase& c, std::ostream* os) {
    *os << c.name;
}

// Seed 1 plays every layout and the cycle twice; seed 7 every layout and the cycle once.
const std::vector<AutoplayCase> kAutoplayCases = {
    {"seed1", 1, 12},
    {"seed7", 7, 8},
};

std::string Binary() {
    const char* other = std::getenv("KEYRINGS_GOLDEN_BINARY");
    return other && *other ? other : KEYRINGS_BINARY;
}

bool Updating() {
    const char* update = std::getenv("KEYRINGS_GOLDEN_UPDATE");
    return update && std::string(update) == "1";
}

std::string ReadFile(const fs::path& path) {
    return test_support::ChildRun::ReadText(path.string());
}

void WriteFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    ASSERT_TRUE(out.good()) << "cannot write " << path;
}

bool Ignored(const std::string& pointer) {
    for (const std::string& field : kVaryingFields)
        if (pointer == field || pointer.rfind(field + "/", 0) == 0) return true;
    return false;
}

std::string Shown(const nlohmann::json* value) {
    if (!value) return "(absent)";
    std::string text = value->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (text.size() > 160) text = text.substr(0, 157) + "...";
    return text;
}

std::string PointerToken(const std::string& key) {
    std::string token;
    for (char c : key) {
        if (c == '~')
            token += "~0";
        else if (c == '/')
            token += "~1";
        else
            token += c;
    }
    return token;
}

// One difference between a golden dump and the dump of the run.
struct FieldDifference {
    std::string pointer;          // JSON pointer of the field ("" for the whole document)
    std::string expected, actual; // the values as JSON text, "(absent)" for a missing field
};

// Every difference between `expected` and `actual` under `pointer`, depth first in key order,
// except the fields of kVaryingFields.
void CollectDifferences(const nlohmann::json* expected, const nlohmann::json* actual,
                        const std::string& pointer, std::vector<FieldDifference>& out) {
    if (Ignored(pointer)) return;
    if (expected && actual && expected->is_object() && actual->is_object()) {
        std::set<std::string> keys;
        for (auto it = expected->begin(); it != expected->end(); ++it)
            keys.insert(it.key());
        for (auto it = actual->begin(); it != actual->end(); ++it)
            keys.insert(it.key());
        for (const std::string& key : keys) {
            const auto e = expected->find(key);
            const auto a = actual->find(key);
            CollectDifferences(e != expected->end() ? &*e : nullptr, a != actual->end() ? &*a : nullptr,
                               pointer + "/" + PointerToken(key), out);
        }
        return;
    }
    if (expected && actual && expected->is_array() && actual->is_array()) {
        const size_t n = std::max(expected->size(), actual->size());
        for (size_t i = 0; i < n; ++i)
            CollectDifferences(i < expected->size() ? &(*expected)[i] : nullptr,
                               i < actual->size() ? &(*actual)[i] : nullptr,
                               pointer + "/" + std::to_string(i), out);
        return;
    }
    const bool same = expected && actual && expected->type() == actual->type() && *expected == *actual;
    if (!same) out.push_back({pointer, Shown(expected), Shown(actual)});
}

// The differences as lines for a failure message: the first kMaxReported, then how many more.
std::string Report(const std::string& file, const std::vector<FieldDifference>& differences) {
    std::ostringstream s;
    s << file << ": " << differences.size() << " field(s) differ\n";
    for (size_t i = 0; i < differences.size() && i < kMaxReported; ++i)
        s << "  " << (differences[i].pointer.empty() ? "(document)" : differences[i].pointer)
          << "\n      expected " << differences[i].expected << "\n      actual   " << differences[i].actual
          << "\n";
    if (differences.size() > kMaxReported)
        s << "  ... and " << differences.size() - kMaxReported << " more\n";
    return s.str();
}

// Compares the dump text `actual` with the golden file `golden` (which may be missing); on update,
// rewrites the golden file. Fails the test with the report otherwise.
void CheckDump(const fs::path& golden, const std::string& actualText) {
    const std::string label = fs::relative(golden, kGoldenDir).string();
    const nlohmann::json actual = nlohmann::json::parse(actualText, nullptr, false);
    ASSERT_FALSE(actual.is_discarded()) << label << ": the run wrote a dump that is not JSON";
    if (!fs::exists(golden)) {
        if (Updating()) {
            std::printf("added %s\n", label.c_str());
            WriteFile(golden, actualText);
        } else {
            ADD_FAILURE() << label << ": the run wrote a dump that has no golden file";
        }
        return;
    }
    const nlohmann::json expected = nlohmann::json::parse(ReadFile(golden), nullptr, false);
    ASSERT_FALSE(expected.is_discarded()) << label << ": the golden file is not JSON";
    std::vector<FieldDifference> differences;
    CollectDifferences(&expected, &actual, "", differences);
    if (differences.empty()) return;
    if (Updating()) {
        std::printf("rewrote %s", Report(label, differences).c_str());
        WriteFile(golden, actualText);
        return;
    }
    ADD_FAILURE() << Report(label, differences);
}

std::set<std::string> JsonFiles(const fs::path& dir) {
    std::set<std::string> names;
    if (!fs::is_directory(dir)) return names;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir))
        if (entry.is_regular_file() && entry.path().extension() == ".json")
            names.insert(entry.path().filename().string());
    return names;
}

class GoldenScripts : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(GoldenScripts, DumpsMatchTheGoldenFiles) {
    const ScriptCase& c = GetParam();
    TempDir work("keyrings-golden");
    ASSERT_FALSE(work.Path().empty());
    const std::string data = work / "data";
    const std::string dumps = work / "dumps";
    fs::create_directories(data);
    fs::create_directories(dumps);
    for (const char* script : c.scripts) {
        const ChildResult r = RunChild(
            {Binary(), "--headless", "--data-dir", data, "--script", kGoldenDir + "/scripts/" + script},
            {test_support::kLeakSuppressions}, work.Path(), 120, dumps);
        ASSERT_EQ(r.exitCode, 0) << script << " ended with status " << r.exitCode << "\n"
                                 << r.err.substr(0, 4000);
    }
    const fs::path expectedDir = fs::path(kGoldenDir) / "expected" / c.name;
    const std::set<std::string> written = JsonFiles(dumps);
    ASSERT_FALSE(written.empty()) << c.name << ": the scripts wrote no dump";
    for (const std::string& name : written)
        CheckDump(expectedDir / name, ReadFile(fs::path(dumps) / name));
    for (const std::string& name : JsonFiles(expectedDir)) {
        if (written.count(name)) continue;
        if (Updating()) {
            std::printf("removed %s (no run writes it)\n", (std::string(c.name) + "/" + name).c_str());
            fs::remove(expectedDir / name);
        } else {
            ADD_FAILURE() << c.name << "/" << name << ": the golden dump was not written by the run";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, GoldenScripts, ::testing::ValuesIn(kScriptCases),
                         [](const ::testing::TestParamInfo<ScriptCase>& param) {
                             return std::string(param.param.name);
                         });

class GoldenAutoplay : public ::testing::TestWithParam<AutoplayCase> {};

TEST_P(GoldenAutoplay, LinesMatchTheGoldenFile) {
    const AutoplayCase& c = GetParam();
    TempDir work("keyrings-golden");
    ASSERT_FALSE(work.Path().empty());
    const std::string data = work / "data";
    fs::create_directories(data);
    const ChildResult r = RunChild({Binary(), "--headless", "--autoplay", "--seed", std::to_string(c.seed),
                                    "--levels", std::to_string(c.levels), "--data-dir", data},
                                   {test_support::kLeakSuppressions}, work.Path(), 300);
    ASSERT_EQ(r.exitCode, 0) << "autoplay ended with status " << r.exitCode << "\n" << r.err.substr(0, 4000);
    const fs::path golden = fs::path(kGoldenDir) / "expected" / (std::string("autoplay_") + c.name + ".txt");
    const std::vector<std::string> actual = test_support::Lines(r.out);
    ASSERT_FALSE(actual.empty()) << "autoplay printed nothing";
    if (!fs::exists(golden)) {
        if (Updating()) {
            std::printf("added %s\n", golden.filename().string().c_str());
            WriteFile(golden, r.out);
        } else {
            ADD_FAILURE() << golden.filename().string() << ": no golden file";
        }
        return;
    }
    const std::vector<std::string> expected = test_support::Lines(ReadFile(golden));
    if (actual == expected) return;
    std::ostringstream s;
    s << golden.filename().string() << ": the autoplayed run's lines differ\n";
    size_t shown = 0;
    for (size_t i = 0; i < std::max(actual.size(), expected.size()) && shown < kMaxReported; ++i) {
        const std::string e = i < expected.size() ? expected[i] : "(absent)";
        const std::string a = i < actual.size() ? actual[i] : "(absent)";
        if (e == a) continue;
        ++shown;
        s << "  line " << i + 1 << "\n      expected " << e << "\n      actual   " << a << "\n";
    }
    if (Updating()) {
        std::printf("rewrote %s", s.str().c_str());
        WriteFile(golden, r.out);
        return;
    }
    ADD_FAILURE() << s.str();
}

INSTANTIATE_TEST_SUITE_P(Cases, GoldenAutoplay, ::testing::ValuesIn(kAutoplayCases),
                         [](const ::testing::TestParamInfo<AutoplayCase>& param) {
                             return std::string(param.param.name);
                         });

// The comparison itself, on small documents: what it reports is what a failing run shows.
TEST(GoldenComparison, NamesEachDifferingFieldWithBothValues) {
    const nlohmann::json expected = nlohmann::json::parse(
        R"({"game":{"money":4,"rings":[{"places":[{"level":1},{"level":null}]}]},"prefs":{"Level":1},"a/b":1})");
    struct Case {
        const char* actual;
        std::vector<FieldDifference> differences;
    };
    const std::vector<Case> cases = {
        {R"({"game":{"money":4,"rings":[{"places":[{"level":1},{"level":null}]}]},"prefs":{"Level":1},"a/b":1})",
         {}},
        {R"({"game":{"money":5,"rings":[{"places":[{"level":1},{"level":2}]}]},"prefs":{"Level":1},"a/b":1})",
         {{"/game/money", "4", "5"}, {"/game/rings/0/places/1/level", "null", "2"}}},
        // A field gone, a field added, a list shorter, a key with a slash.
        {R"({"game":{"rings":[{"places":[{"level":1}]}]},"prefs":{"Level":1,"RowLevel":2},"a/b":"1"})",
         {{"/a~1b", "1", "\"1\""},
          {"/game/money", "4", "(absent)"},
          {"/game/rings/0/places/1", "{\"level\":null}", "(absent)"},
          {"/prefs/RowLevel", "(absent)", "2"}}},
    };
    for (const Case& c : cases) {
        std::vector<FieldDifference> found;
        const nlohmann::json actual = nlohmann::json::parse(c.actual);
        CollectDifferences(&expected, &actual, "", found);
        ASSERT_EQ(found.size(), c.differences.size()) << c.actual << "\n" << Report("case", found);
        for (size_t i = 0; i < found.size(); ++i) {
            EXPECT_EQ(found[i].pointer, c.differences[i].pointer) << c.actual;
            EXPECT_EQ(found[i].expected, c.differences[i].expected) << c.actual;
            EXPECT_EQ(found[i].actual, c.differences[i].actual) << c.actual;
        }
    }
}

TEST(GoldenComparison, ReportIsBounded) {
    nlohmann::json expected = nlohmann::json::array(), actual = nlohmann::json::array();
    for (int i = 0; i < 100; ++i) {
        expected.push_back(i);
        actual.push_back(i + 1);
    }
    std::vector<FieldDifference> found;
    CollectDifferences(&expected, &actual, "", found);
    ASSERT_EQ(found.size(), 100u);
    const std::string report = Report("big.json", found);
    EXPECT_NE(report.find("big.json: 100 field(s) differ"), std::string::npos) << report;
    EXPECT_NE(report.find("/11\n"), std::string::npos) << report;
    EXPECT_EQ(report.find("/12\n"), std::string::npos) << report;
    EXPECT_NE(report.find("... and 88 more"), std::string::npos) << report;
}

} // namespace
