// Records and a fresh persistent data directory for every test.
#pragma once

#include "extension-library/DataController/IData.h"
#include "extension-library/DataController/RecordFields.h"

#include "platform/core/Application.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace save_test {

using Extensions::Field;

enum class Difficulty { Easy = 0, Hard = 2 };

struct Stats {
    int best = 0;
    std::vector<float> times;
    static constexpr auto Fields() {
        return std::tuple{Field("best", &Stats::best), Field("times", &Stats::times)};
    }
    bool operator==(const Stats&) const = default;
};

// A record with every kind of field.
struct Progress : Extensions::IData {
    int level = 0;
    int64_t money = 0;
    uint8_t rows = 0;
    double ratio = 0;
    bool sound = true;
    std::string name;
    Difficulty difficulty = Difficulty::Easy;
    std::vector<int> rings;
    std::map<std::string, int> counters;
    std::optional<int> bonus;
    Stats stats;

    // These starting values are for a record that has no file yet. A file that lacks a member
    // leaves the declared default instead, so a loaded name can be empty, while after Init it is
    // "Player".
    void Init() override {
        level = 1;
        name = "Player";
        rings = {1, 2, 3};
    }
    // The codec reaches the members through this table. A field added to the record but not here
    // would be missing from the file, and a round trip would show it once Sample gives the field a
    // value of its own.
    static constexpr auto Fields() {
        return std::tuple{Field("level", &Progress::level),
                          Field("money", &Progress::money),
                          Field("rows", &Progress::rows),
                          Field("ratio", &Progress::ratio),
                          Field("sound", &Progress::sound),
                          Field("name", &Progress::name),
                          Field("difficulty", &Progress::difficulty),
                          Field("rings", &Progress::rings),
                          Field("counters", &Progress::counters),
                          Field("bonus", &Progress::bonus),
                          Field("stats", &Progress::stats)};
    }
    bool operator==(const Progress&) const = default;
};

// Each value differs from both the declared default and the one set by Init, so a field lost in a
// round trip shows up in ==. The money needs more than 32 bits, and the fractions are exact in
// binary, so rounding can't upset the comparison.
inline Progress Sample() {
    Progress p;
    p.level = 42;
    p.money = -9'000'000'000;
    p.rows = 7;
    p.ratio = 0.125;
    p.sound = false;
    p.name = "Zoë «ключ» 🔑";
    p.difficulty = Difficulty::Hard;
    p.rings = {5, -1, 0};
    p.counters = {{"merges", 12}, {"taps", 300}};
    p.bonus = 3;
    p.stats = {9, {1.5f, 2.25f}};
    return p;
}

// One record type per N, so that every test gets controllers of its own.
template <int N> struct Slot : Extensions::IData {
    int coins = 0;
    std::string owner;
    void Init() override {
        // The value depends on N, so a test can tell whose Init ran: Slot<3> starts with 103
        // coins.
        coins = 100 + N;
        owner = "new";
    }
    static constexpr auto Fields() {
        return std::tuple{Field("coins", &Slot::coins), Field("owner", &Slot::owner)};
    }
    bool operator==(const Slot&) const = default;
};

// Gives an empty string for a missing file as well as for an empty one, so a test that must tell
// them apart has to check for existence too.
inline std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The temporary stream is closed at the end of the statement, so the bytes are in the file when
// the function returns. Older content is dropped.
inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

class SaveTest : public ::testing::Test {
protected:
    SaveTest() {
        // mkdtemp writes the unique name over the six X characters, hence a mutable string.
        std::string pattern = (std::filesystem::temp_directory_path() / "keyrings-save-XXXXXX").string();
        dir = ::mkdtemp(pattern.data());
        platform::Application::persistentDataPath = dir.string();
        platform::Application::isEditor = false;
    }
    ~SaveTest() override {
        platform::Application::persistentDataPath.clear();
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path Json() const { return dir / "data.json"; }
    std::filesystem::path Bin() const { return dir / "data.bin"; }
    // Files in the directory other than the save files (left-over temporary files, say).
    std::vector<std::string> Strays() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            const std::string name = entry.path().filename().string();
            if (name != "data.json" && name != "data.bin") names.push_back(name);
        }
        return names;
    }
    // A line that starts with `prefix` and carries a message after its "due to: ".
    bool Logged(const std::string& prefix, platform::LogLevel level = platform::LogLevel::Error) const {
        for (const platform::LogLine& line : log.Lines()) {
            // The last "due to: " counts, since a path earlier in the line could contain the same
            // words. Its length is 8, so the test below asks for at least one character after it.
            const size_t due = line.text.rfind("due to: ");
            if (line.level == level && line.text.starts_with(prefix) && due != std::string::npos &&
                due + 8 < line.text.size())
                return true;
        }
        return false;
    }

    std::filesystem::path dir;
    platform::ScopedLogCapture log;
};

} // namespace save_test
