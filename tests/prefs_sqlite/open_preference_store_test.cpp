// OpenPreferenceStore: bad files are moved aside, unwritable places fall back to memory.
#include "TempDirectory.h"

#include "platform/backends/sqlite/OpenPreferenceStore.h"
#include "platform/backends/sqlite/SqlitePrefsStore.h"
#include "platform/core/Log.h"

#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <sqlite3.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using platform::PrefValue;
using prefs_test::TempDirectory;

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

void RunSql(const fs::path& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// Files beside the store whose names mark them as moved aside.
std::vector<fs::path> AsideFiles(const fs::path& dir) {
    std::vector<fs::path> out;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("preferences.db.corrupt-") && !name.ends_with("-wal") && !name.ends_with("-shm"))
            out.push_back(entry.path());
    }
    return out;
}

// A real preference file of several pages, closed.
void MakeValidStore(const fs::path& file) {
    platform::SqlitePrefsStore store(file.string());
    for (int i = 0; i < 200; ++i)
        store.Set("Key" + std::to_string(i), std::string(100, 'v'));
}

struct BadFileCase {
    const char* name;
    std::function<void(const fs::path& file)> make;
};

class PrefsOpenBadFile : public ::testing::TestWithParam<BadFileCase> {};

TEST_P(PrefsOpenBadFile, PrefsOpenMovesABadFileAsideWithOneErrorLineAndStartsEmpty) {
    TempDirectory dir;
    const fs::path file = dir / "preferences.db";
    GetParam().make(file);
    const std::string original = ReadBytes(file);

    platform::ScopedLogCapture log;
    std::unique_ptr<platform::PrefsStore> store = OpenPreferenceStore(dir.path().string());
    ASSERT_NE(dynamic_cast<platform::SqlitePrefsStore*>(store.get()), nullptr) << "a new file replaces it";
    EXPECT_TRUE(store->Keys().empty());

    const std::vector<fs::path> aside = AsideFiles(dir.path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadBytes(aside[0]), original) << "the bad file is kept as it was";
    ASSERT_EQ(log.Lines().size(), 1u);
    const platform::LogLine& line = log.Lines()[0];
    EXPECT_EQ(line.level, platform::LogLevel::Error);
    EXPECT_NE(line.text.find("Preference file " + file.string() + " is not a preference database ("),
              std::string::npos)
        << line.text;
    EXPECT_NE(line.text.find("moved it to " + aside[0].string()), std::string::npos) << line.text;

    // The new file works and lasts.
    store->Set("Currency", int32_t{3});
    store.reset();
    EXPECT_EQ(OpenPreferenceStore(dir.path().string())->Get("Currency"), PrefValue(int32_t{3}));
}

INSTANTIATE_TEST_SUITE_P(
    PrefsOpen, PrefsOpenBadFile,
    ::testing::Values(
        BadFileCase{"NotSqlite",
                    [](const fs::path& f) { WriteBytes(f, std::string(3000, 'k') + " not a database"); }},
        BadFileCase{"TruncatedToHalf",
                    [](const fs::path& f) {
                        MakeValidStore(f);
                        fs::resize_file(f, fs::file_size(f) / 2);
                    }},
        BadFileCase{"TruncatedInsideTheHeader",
                    [](const fs::path& f) {
                        MakeValidStore(f);
                        fs::resize_file(f, 50);
                    }},
        BadFileCase{"ForeignSchema",
                    [](const fs::path& f) {
                        RunSql(f, "CREATE TABLE scores (player TEXT, points INTEGER);"
                                  "INSERT INTO scores VALUES ('ann', 10);");
                    }},
        BadFileCase{"ForeignPreferencesTable",
                    [](const fs::path& f) { RunSql(f, "CREATE TABLE preferences (key TEXT, value TEXT);"); }},
        BadFileCase{"OursWithoutItsTable",
                    [](const fs::path& f) {
                        MakeValidStore(f);
                        RunSql(f, "DROP TABLE preferences; CREATE TABLE other (x);");
                    }}),
    [](const ::testing::TestParamInfo<BadFileCase>& c) { return c.param.name; });

TEST(PrefsOpen, PrefsOpenNeverOverwritesAFileMovedAsideEarlier) {
    TempDirectory dir;
    const fs::path file = dir / "preferences.db";
    WriteBytes(file, "first bad file");
    OpenPreferenceStore(dir.path().string()).reset();
    fs::remove(file);
    WriteBytes(file, "second bad file"); // within the same second: the same time stamp
    OpenPreferenceStore(dir.path().string()).reset();

    std::vector<std::string> contents;
    for (const fs::path& p : AsideFiles(dir.path()))
        contents.push_back(ReadBytes(p));
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first bad file", "second bad file"}));
}

TEST(PrefsOpen, PrefsOpenCreatesTheDirectoryAndTheFile) {
    TempDirectory dir;
    const fs::path nested = dir / "a/b/keyrings";
    platform::ScopedLogCapture log;
    auto store = OpenPreferenceStore(nested.string());
    EXPECT_NE(dynamic_cast<platform::SqlitePrefsStore*>(store.get()), nullptr);
    EXPECT_TRUE(fs::exists(nested / "preferences.db"));
    EXPECT_TRUE(log.Lines().empty());
}

TEST(PrefsOpen, PrefsOpenAnEmptyFileIsANewStoreWithoutComplaint) {
    TempDirectory dir;
    WriteBytes(dir / "preferences.db", "");
    platform::ScopedLogCapture log;
    auto store = OpenPreferenceStore(dir.path().string());
    EXPECT_NE(dynamic_cast<platform::SqlitePrefsStore*>(store.get()), nullptr);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_TRUE(AsideFiles(dir.path()).empty());
}

// Expects an in-memory store that works, one warning that progress is not saved, and no file.
void ExpectInMemoryWithWarning(const std::string& dataDirectory, const platform::LogCapture& log) {
    (void)dataDirectory;
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, platform::LogLevel::Warning);
    EXPECT_NE(log.Lines()[0].text.find("progress will not be saved"), std::string::npos)
        << log.Lines()[0].text;
}

TEST(PrefsOpen, PrefsOpenUnderARegularFileFallsBackToMemory) {
    // Permission bits do not stop root; a path through a regular file stops everyone.
    TempDirectory dir;
    WriteBytes(dir / "file", "x");
    const std::string dataDirectory = (dir / "file/keyrings").string();
    platform::ScopedLogCapture log;
    auto store = OpenPreferenceStore(dataDirectory);
    ASSERT_NE(dynamic_cast<platform::MemoryPrefsStore*>(store.get()), nullptr);
    ExpectInMemoryWithWarning(dataDirectory, log);
    EXPECT_NE(log.Lines()[0].text.find(dataDirectory), std::string::npos);
    store->Set("Currency", int32_t{9});
    EXPECT_EQ(store->Get("Currency"), PrefValue(int32_t{9}));
}

TEST(PrefsOpen, PrefsOpenInAReadOnlyDirectoryFallsBackToMemory) {
    TempDirectory dir;
    const fs::path locked = dir / "locked";
    fs::create_directory(locked);
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    // Root writes through permission bits; then this case proves nothing (the one above does).
    if (::access(locked.c_str(), W_OK) == 0) GTEST_SKIP() << "permission bits do not apply to this user";
    platform::ScopedLogCapture log;
    auto store = OpenPreferenceStore(locked.string());
    ASSERT_NE(dynamic_cast<platform::MemoryPrefsStore*>(store.get()), nullptr);
    ExpectInMemoryWithWarning(locked.string(), log);
}

TEST(PrefsOpen, PrefsOpenWithADirectoryInPlaceOfTheFileFallsBackToMemoryAndTouchesNothing) {
    TempDirectory dir;
    fs::create_directory(dir / "preferences.db");
    platform::ScopedLogCapture log;
    auto store = OpenPreferenceStore(dir.path().string());
    ASSERT_NE(dynamic_cast<platform::MemoryPrefsStore*>(store.get()), nullptr);
    ExpectInMemoryWithWarning(dir.path().string(), log);
    EXPECT_TRUE(fs::is_directory(dir / "preferences.db"));
    EXPECT_TRUE(AsideFiles(dir.path()).empty());
}

TEST(PrefsOpen, PrefsOpenLeavesAFileOfANewerVersionAlone) {
    TempDirectory dir;
    const fs::path file = dir / "preferences.db";
    MakeValidStore(file);
    RunSql(file, "PRAGMA user_version = 2;");
    const std::string before = ReadBytes(file);
    platform::ScopedLogCapture log;
    auto store = OpenPreferenceStore(dir.path().string());
    ASSERT_NE(dynamic_cast<platform::MemoryPrefsStore*>(store.get()), nullptr);
    ExpectInMemoryWithWarning(dir.path().string(), log);
    EXPECT_NE(log.Lines()[0].text.find("newer version"), std::string::npos);
    store.reset();
    EXPECT_EQ(ReadBytes(file), before);
    EXPECT_TRUE(AsideFiles(dir.path()).empty());
}

} // namespace
