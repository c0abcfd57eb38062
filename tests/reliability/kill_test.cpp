// Kill tests: a child process writes without pause and is killed with SIGKILL at random moments.
// After every kill the preference store opens without complaint and holds every write that had
// returned; a save file loads as one whole record, the last saved or the one being saved.
#include "KillHarness.h"

#include "extension-library/DataController/BinarySaver.h"
#include "extension-library/DataController/JsonSaver.h"
#include "platform/backends/sqlite/OpenPreferenceStore.h"
#include "platform/backends/sqlite/SqlitePrefsStore.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/prefs/PlayerPrefs.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using platform::PrefsStore;
using platform::PrefValue;
using reliability_test::KillCount;
using reliability_test::KillHarness;
using reliability_test::KillSeed;

class TempDirectory {
public:
    TempDirectory() {
        std::string pattern = (fs::temp_directory_path() / "keyrings-kill-XXXXXX").string();
        if (char* made = ::mkdtemp(pattern.data())) path_ = made;
    }
    ~TempDirectory() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Every name in `dir` except those given.
std::vector<std::string> OtherFiles(const fs::path& dir, const std::vector<std::string>& expected) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (std::find(expected.begin(), expected.end(), name) == expected.end()) names.push_back(name);
    }
    return names;
}

std::string Describe(const KillHarness::Outcome& o) {
    return o.killedBySigkill ? "killed" : "ended by itself with status " + std::to_string(o.exitStatus);
}

// --- Preferences -------------------------------------------------------------------------------

// Write number n (from 1) of an endless, reproducible mix of the writes the game makes: money and
// counters, ring arrays of varying length, deletions, and now and then a delete-all.
void ApplyWrite(PrefsStore& store, int64_t n) {
    const auto i = static_cast<int32_t>(n);
    const std::string ring = std::to_string((n / 8) % 3);
    switch (n % 8) {
    case 0:
        store.Set("Currency", i);
        break;
    case 1:
        store.Set("Level", i / 8);
        break;
    case 2: {
        std::vector<int32_t> levels(static_cast<size_t>(4 + n % 13), -1);
        for (size_t k = 0; k < levels.size(); k += 2)
            levels[k] = i + static_cast<int32_t>(k);
        store.Set("Circle" + ring + "Values", platform::prefs_encoding::EncodeIntArray(levels));
        break;
    }
    case 3: {
        bool flags[16] = {};
        const size_t count = static_cast<size_t>(4 + n % 13);
        for (size_t k = 0; k < count; ++k)
            flags[k] = (n >> k) & 1;
        store.Set("Circle" + ring + "ValuesForward",
                  platform::prefs_encoding::EncodeBoolArray(std::span<const bool>(flags, count)));
        break;
    }
    case 4:
        store.Delete("Circle" + std::to_string((n / 8 + 1) % 3) + "Values");
        break;
    case 5:
        store.Set("Note" + std::to_string(n % 40), std::string(static_cast<size_t>(n % 700), 'a' + n % 26));
        break;
    case 6:
        store.Set("Tutorial", i % 4);
        break;
    default:
        if (n % 5000 == 7)
            store.DeleteAll();
        else
            store.Set("PlayedLevelCount", i);
        break;
    }
}

// "" when the two stores hold the same keys and values, else the first difference.
std::string Difference(const PrefsStore& actual, const PrefsStore& expected) {
    const std::vector<std::string> keys = actual.Keys();
    const std::vector<std::string> wanted = expected.Keys();
    if (keys != wanted) {
        std::string text = "keys differ: has";
        for (const auto& k : keys)
            text += " " + k;
        text += "; expected";
        for (const auto& k : wanted)
            text += " " + k;
        return text;
    }
    for (const std::string& key : keys)
        if (actual.Get(key) != expected.Get(key)) return "value of " + key + " differs";
    return "";
}

TEST(ReliabilityKill, PreferencesHoldEveryReturnedWriteAfterEachKill) {
    TempDirectory dir;
    const std::string dataDir = dir.path().string();
    std::mt19937 random(KillSeed());
    std::uniform_int_distribution<int> delayMicros(0, 40'000);

    platform::MemoryPrefsStore model; // the store after `confirmed` writes
    int64_t confirmed = 0;
    int duringWrites = 0, inFlightKept = 0;
    const int kills = KillCount();
    for (int round = 0; round < kills; ++round) {
        const int64_t first = confirmed + 1;
        const KillHarness::Outcome outcome = KillHarness::Run(
            [&](KillHarness::Child& child) {
                std::unique_ptr<PrefsStore> store = OpenPreferenceStore(dataDir);
                if (!dynamic_cast<platform::SqlitePrefsStore*>(store.get())) std::_Exit(5);
                for (int64_t n = first;; ++n) {
                    ApplyWrite(*store, n);
                    child.Acknowledge(n);
                }
            },
            std::chrono::microseconds(delayMicros(random)));
        ASSERT_TRUE(outcome.killedBySigkill) << "round " << round << ": the writer " << Describe(outcome);

        platform::ScopedLogCapture log;
        std::unique_ptr<PrefsStore> store = OpenPreferenceStore(dataDir);
        ASSERT_NE(dynamic_cast<platform::SqlitePrefsStore*>(store.get()), nullptr) << "round " << round;
        for (const platform::LogLine& line : log.Lines())
            ADD_FAILURE() << "round " << round << ": opening after the kill said: " << line.text;

        const int64_t acknowledged = std::max(confirmed, outcome.lastAcknowledged);
        if (outcome.lastAcknowledged >= 0) ++duringWrites;
        for (int64_t n = confirmed + 1; n <= acknowledged; ++n)
            ApplyWrite(model, n);
        std::string difference = Difference(*store, model);
        if (!difference.empty()) {
            // The write in flight at the kill may have reached the file before its report.
            ApplyWrite(model, acknowledged + 1);
            if (Difference(*store, model).empty()) {
                ++inFlightKept;
                confirmed = acknowledged + 1;
                continue;
            }
        }
        ASSERT_EQ(difference, "") << "round " << round << ": after write " << acknowledged
                                  << " had returned, the store lost some of it";
        confirmed = acknowledged;
    }
    EXPECT_TRUE(
        OtherFiles(dir.path(), {"preferences.db", "preferences.db-wal", "preferences.db-shm"}).empty())
        << "no file was moved aside as damaged";
    std::printf("[ kills    ] preferences: %d kills survived (%d during writes, %d kept the write in "
                "flight), %lld writes\n",
                kills, duringWrites, inFlightKept, static_cast<long long>(confirmed));
}

// --- Save files --------------------------------------------------------------------------------

struct KillRecord : Extensions::IData {
    int64_t sequence = 0;
    std::string label;
    std::vector<int32_t> payload;
    void Init() override { label = "fresh"; }
    static constexpr auto Fields() {
        return std::tuple{Extensions::Field("sequence", &KillRecord::sequence),
                          Extensions::Field("label", &KillRecord::label),
                          Extensions::Field("payload", &KillRecord::payload)};
    }
    bool operator==(const KillRecord&) const = default;
};

// Record number n: its length swings up and down, so later records are often shorter.
KillRecord MakeRecord(int64_t n) {
    KillRecord r;
    r.sequence = n;
    r.label = "save " + std::to_string(n);
    r.payload.resize(static_cast<size_t>((n * 37) % 400));
    for (size_t k = 0; k < r.payload.size(); ++k)
        r.payload[k] = static_cast<int32_t>(n * 1000 + k);
    return r;
}

template <class Saver> void KillWhileSaving(const char* fileName) {
    TempDirectory dir;
    platform::Application::persistentDataPath = dir.path().string();
    platform::Application::isEditor = false;
    std::mt19937 random(KillSeed());
    std::uniform_int_distribution<int> delayMicros(0, 60'000);

    Saver saver;
    saver.Save(MakeRecord(0));
    int64_t confirmed = 0;
    int duringWrites = 0;
    const int kills = KillCount();
    for (int round = 0; round < kills; ++round) {
        const int64_t first = confirmed + 1;
        const KillHarness::Outcome outcome = KillHarness::Run(
            [&](KillHarness::Child& child) {
                Saver writer;
                for (int64_t n = first;; ++n) {
                    writer.Save(MakeRecord(n));
                    child.Acknowledge(n);
                }
            },
            std::chrono::microseconds(delayMicros(random)));
        ASSERT_TRUE(outcome.killedBySigkill) << "round " << round << ": the writer " << Describe(outcome);
        if (outcome.lastAcknowledged >= 0) ++duringWrites;

        platform::ScopedLogCapture log;
        KillRecord loaded;
        try {
            loaded = saver.Load();
        } catch (const std::exception& e) {
            FAIL() << "round " << round << ": the file did not load: " << e.what();
        }
        const int64_t acknowledged = std::max(confirmed, outcome.lastAcknowledged);
        ASSERT_TRUE(loaded == MakeRecord(acknowledged) || loaded == MakeRecord(acknowledged + 1))
            << "round " << round << ": after save " << acknowledged << " had returned the file holds save "
            << loaded.sequence << " with " << loaded.payload.size() << " values";
        EXPECT_TRUE(log.Lines().empty()) << log.Lines().front().text;
        confirmed = loaded.sequence;
    }
    // A killed save leaves its temporary file; the next save must not let them pile up.
    const std::vector<std::string> strays = OtherFiles(dir.path(), {fileName});
    EXPECT_LE(strays.size(), 1u) << strays.size() << " temporary files were left, the first "
                                 << (strays.empty() ? "" : strays.front());
    std::printf("[ kills    ] %s: %d kills survived (%d during saves), %lld saves\n", fileName, kills,
                duringWrites, static_cast<long long>(confirmed));
    platform::Application::persistentDataPath.clear();
}

TEST(ReliabilityKill, BinarySaveFileHoldsOneWholeRecordAfterEachKill) {
    KillWhileSaving<Extensions::BinarySaver<KillRecord>>("data.bin");
}

TEST(ReliabilityKill, JsonSaveFileHoldsOneWholeRecordAfterEachKill) {
    KillWhileSaving<Extensions::JsonSaver<KillRecord>>("data.json");
}

} // namespace
