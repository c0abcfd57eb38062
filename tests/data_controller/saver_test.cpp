/*
 * Puts the binary and the JSON saver through the same save, load and delete contract, then through
 * the points where their formats differ. The shared tests take a SaverKind, which supplies new
 * savers and the file name they must use, and they judge a saver by the record it returns, the
 * bytes on disk, the log and the kind of DataError. The contract is that a failed save leaves the
 * old file whole, that a load without a file stores an initialised record, and that file-system
 * trouble is told apart from bad content.
 */
#include "SaveFixture.h"

#include "extension-library/DataController/BinarySaver.h"
#include "extension-library/DataController/JsonSaver.h"

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <unistd.h>

namespace {

using Extensions::BinarySaver;
using Extensions::DataError;
using Extensions::ISaver;
using Extensions::JsonSaver;
using save_test::Progress;
using save_test::ReadBytes;
using save_test::Sample;
using save_test::SaveTest;
using save_test::WriteBytes;
using Kind = DataError::Kind;

// Runs `call` and returns the kind of DataError it failed with; fails the test when it did not.
template <class F> Kind FailureOf(F&& call) {
    try {
        call();
    } catch (const DataError& e) {
        EXPECT_STRNE(e.what(), "");
        return e.kind();
    }
    ADD_FAILURE() << "no DataError";
    return Kind::NoSaver;
}

// Each case runs for both savers.
struct SaverKind {
    // Also the suffix of the test's name, so it must be made of letters and digits and be unique
    // in the table.
    const char* name;
    const char* file;
    // A plain function pointer, so the lambdas in the table can have no captures. Each call makes
    // a new saver, owned by the caller.
    std::unique_ptr<ISaver<Progress>> (*make)();
};
const SaverKind kSavers[] = {
    {"binary", "data.bin", [] { return std::unique_ptr<ISaver<Progress>>(new BinarySaver<Progress>); }},
    {"json", "data.json", [] { return std::unique_ptr<ISaver<Progress>>(new JsonSaver<Progress>); }},
};

class EachSaver : public SaveTest, public ::testing::WithParamInterface<SaverKind> {
protected:
    // Initialised after the SaveTest base, so persistentDataPath already names the test's
    // directory when the saver is made.
    std::unique_ptr<ISaver<Progress>> saver = GetParam().make();
    std::filesystem::path File() const { return dir / GetParam().file; }
};

TEST_P(EachSaver, LoadsWhatItSaved) {
    const Progress saved = Sample();
    saver->Save(saved);
    EXPECT_EQ(saver->Load(), saved);
    EXPECT_EQ(GetParam().make()->Load(), saved) << "a new saver reads the same file";
    EXPECT_TRUE(log.Lines().empty());
}

TEST_P(EachSaver, LoadWithoutAFileStoresExactlyTheInitialisedRecord) {
    const Progress loaded = saver->Load();
    Progress expected;
    expected.Init();
    EXPECT_EQ(loaded, expected);
    ASSERT_TRUE(std::filesystem::exists(File()));
    const std::string stored = ReadBytes(File());
    saver->Save(expected);
    // Saving an equal record must give the same bytes, so this comparison covers the content
    // without knowing the format.
    EXPECT_EQ(ReadBytes(File()), stored) << "the file holds exactly the initialised record";
    EXPECT_EQ(saver->Load(), expected);
}

TEST_P(EachSaver, DeleteRemovesTheFileAndALaterLoadStartsAfresh) {
    saver->Delete(); // no file: nothing happens
    EXPECT_TRUE(log.Lines().empty());
    saver->Save(Sample());
    saver->Delete();
    EXPECT_FALSE(std::filesystem::exists(File()));
    Progress fresh;
    fresh.Init();
    EXPECT_EQ(saver->Load(), fresh);
    EXPECT_TRUE(std::filesystem::exists(File()));
}

TEST_P(EachSaver, ADeleteThatFailsIsLoggedAsAFileFailureAndReachesTheCaller) {
    // An empty directory could simply be removed; the entry inside makes the delete fail.
    std::filesystem::create_directories(File() / "inside"); // a directory in the file's place
    EXPECT_EQ(FailureOf([&] { saver->Delete(); }), Kind::FileWrite);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines().front().level, platform::LogLevel::Error);
    EXPECT_TRUE(
        log.Lines().front().text.starts_with("File delete failed due to: Couldn't delete " + File().string()))
        << log.Lines().front().text;
    EXPECT_TRUE(std::filesystem::exists(File() / "inside"));
}

TEST_P(EachSaver, ANullRecordIsRefusedWithoutTouchingTheFile) {
    EXPECT_EQ(FailureOf([&] { saver->Save(static_cast<const Progress*>(nullptr)); }), Kind::NullData);
    try {
        saver->Save(static_cast<const Progress*>(nullptr));
    } catch (const DataError& e) {
        EXPECT_STREQ(e.what(), "Data cannot be null");
    }
    EXPECT_FALSE(std::filesystem::exists(File()));
    EXPECT_TRUE(log.Lines().empty());
}

TEST_P(EachSaver, AFailedSaveKeepsTheOldRecordWhole) {
    const Progress good = Sample();
    saver->Save(good);
    // Kept as bytes, because the check below must show that the content did not change, not just
    // that a record still loads.
    const std::string before = ReadBytes(File());
    Progress bad = good;
    bad.name = "broken \xC3";
    EXPECT_EQ(FailureOf([&] { saver->Save(bad); }), Kind::Serialization);
    EXPECT_TRUE(Logged("Serialization failed due to: \"name\""));
    EXPECT_EQ(ReadBytes(File()), before);
    EXPECT_EQ(saver->Load(), good);
    EXPECT_TRUE(Strays().empty());
}

TEST_P(EachSaver, ASaveThatCanNotReplaceTheFileLeavesNoTemporaryFile) {
    std::filesystem::create_directory(File()); // the file name is taken by a directory
    std::filesystem::create_directory(File() / "inside");
    EXPECT_EQ(FailureOf([&] { saver->Save(Sample()); }), Kind::FileWrite);
    EXPECT_TRUE(Logged("File save failed due to: "));
    // The save goes through a temporary file beside the target. Replacing a directory fails after
    // that file was made, so the saver has to remove it again on its way out.
    EXPECT_TRUE(Strays().empty());
}

TEST_P(EachSaver, ACorruptFileIsReportedAndTheErrorReachesTheCaller) {
    WriteBytes(File(), "\xFF\x01 this is not a record");
    EXPECT_EQ(FailureOf([&] { saver->Load(); }), Kind::Deserialization);
    EXPECT_TRUE(Logged("Deserialization failed due to: "));
}

TEST_P(EachSaver, AnEmptyFileIsCorrupt) {
    // An empty file is not treated like a missing one: the load fails instead of returning an
    // initialised record.
    WriteBytes(File(), "");
    EXPECT_EQ(FailureOf([&] { saver->Load(); }), Kind::Deserialization);
    EXPECT_TRUE(Logged("Deserialization failed due to: "));
}

TEST_P(EachSaver, SaveFilesLieInTheDataDirectoryOrInTheEditorsAssets) {
    EXPECT_EQ(saver->BuildSavePath(), File().string());
    EXPECT_EQ(saver->EditorSavePath(), std::string("Assets/") + GetParam().file);
    EXPECT_EQ(saver->GetPath(), File().string());

    // The editor's path is relative, so the working directory moves into the test's directory for
    // a while; otherwise Assets would be made wherever the tests run.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    platform::Application::isEditor = true;
    // The same saver now answers with the other path, so the path follows the current setting and
    // is not fixed when the saver is built.
    EXPECT_EQ(saver->GetPath(), std::string("Assets/") + GetParam().file);
    saver->Save(Sample());
    // Both process-wide settings go back before the checks, since other tests depend on them.
    platform::Application::isEditor = false;
    std::filesystem::current_path(previous);
    EXPECT_TRUE(std::filesystem::exists(dir / "Assets" / GetParam().file));
    EXPECT_FALSE(std::filesystem::exists(File()));
}

TEST_P(EachSaver, TheDataDirectoryIsCreatedWhenMissing) {
    platform::Application::persistentDataPath = (dir / "new" / "deeper").string();
    const std::unique_ptr<ISaver<Progress>> nested = GetParam().make();
    nested->Save(Sample());
    EXPECT_TRUE(std::filesystem::exists(dir / "new" / "deeper" / GetParam().file));
}

// A save or a load in a data directory arranged by `arrange`, for each saver: what it fails with
// and the one line it logs ("{path}" stands for the saver's file), or neither. A file-system
// failure is named as one and names the path; only the content of a file is a decoding failure.
struct FileCase {
    const char* name;
    // arrange runs after persistentDataPath points at dataDir, and file is the saver's path in it.
    // kind lets a case write a proper file first.
    void (*arrange)(const std::filesystem::path& dataDir, const std::filesystem::path& file,
                    const SaverKind& kind);
    // No value means the call must succeed, and then the matching line is null because nothing may
    // be logged.
    std::optional<Kind> saveFailure;
    const char* saveLine;
    std::optional<Kind> loadFailure;
    const char* loadLine;
};
const FileCase kFileCases[] = {
    {"file name taken by a directory",
     [](const std::filesystem::path&, const std::filesystem::path& file, const SaverKind&) {
         std::filesystem::create_directories(file / "inside");
     },
     Kind::FileWrite, "File save failed due to: Couldn't replace {path}: Is a directory", Kind::FileRead,
     "Couldn't read data from {path} due to: Couldn't read {path}: Is a directory"},
    {"data directory is a file",
     [](const std::filesystem::path& dataDir, const std::filesystem::path&, const SaverKind&) {
         // The parent is made, but the data directory itself becomes a plain file. A load treats
         // the save as missing and tries to store an initialised record, which is why its expected
         // failure is that of a save.
         std::filesystem::create_directories(dataDir.parent_path());
         WriteBytes(dataDir, "a file, not a directory");
     },
     Kind::FileOpen,
     "File save failed due to: Couldn't create a temporary file beside {path}: Not a directory",
     Kind::FileOpen,
     "File save failed due to: Couldn't create a temporary file beside {path}: Not a directory"},
    {"data directory missing",
     [](const std::filesystem::path&, const std::filesystem::path&, const SaverKind&) {}, std::nullopt,
     nullptr, std::nullopt, nullptr},
    {"truncated file",
     [](const std::filesystem::path&, const std::filesystem::path& file, const SaverKind& kind) {
         kind.make()->Save(Sample());
         std::filesystem::resize_file(file, std::filesystem::file_size(file) / 2);
     },
     std::nullopt, nullptr, Kind::Deserialization, "Deserialization failed due to: "},
    {"content that is no record",
     [](const std::filesystem::path& dataDir, const std::filesystem::path& file, const SaverKind&) {
         // WriteBytes makes no directories. A save over this content succeeds, since it replaces
         // the file without decoding the old one.
         std::filesystem::create_directories(dataDir);
         WriteBytes(file, "\x9F\x01 not a record {");
     },
     std::nullopt, nullptr, Kind::Deserialization, "Deserialization failed due to: "},
};

std::string WithPath(const char* line, const std::string& path) {
    std::string text = line;
    // Each pass replaces one {path}, whose length is 6, until none is left. The path itself must
    // not contain {path}, or the search would find it again.
    for (size_t at; (at = text.find("{path}")) != std::string::npos;)
        text.replace(at, 6, path);
    return text;
}

TEST_P(EachSaver, FileSystemFailuresAreNamedAsSuchAndOnlyContentFailsToDecode) {
    for (const FileCase& c : kFileCases) {
        for (const bool saving : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (saving ? ", save" : ", load"));
            // Each case gets its own directory for each mode, such as "save-truncated file/data",
            // so that nothing left by one run reaches the next.
            const std::filesystem::path dataDir =
                dir / (std::string(saving ? "save-" : "load-") + c.name) / "data";
            const std::filesystem::path file = dataDir / GetParam().file;
            platform::Application::persistentDataPath = dataDir.string();
            c.arrange(dataDir, file, GetParam());
            // arrange may use a saver itself; what it logs must not count against the call under
            // test.
            log.Clear();
            const std::unique_ptr<ISaver<Progress>> here = GetParam().make();
            const std::optional<Kind> failure = saving ? c.saveFailure : c.loadFailure;
            const char* line = saving ? c.saveLine : c.loadLine;
            const auto call = [&] {
                if (saving)
                    here->Save(Sample());
                else
                    here->Load();
            };
            if (failure) {
                EXPECT_EQ(FailureOf(call), *failure);
            } else {
                call();
                // After a save the file must hold the sample. A load that succeeds here started
                // from a missing directory, so an initialised record is expected.
                Progress stored = Sample();
                if (!saving) {
                    stored = Progress{};
                    stored.Init();
                }
                EXPECT_EQ(here->Load(), stored);
            }
            if (!line) {
                EXPECT_TRUE(log.Lines().empty());
                continue;
            }
            EXPECT_EQ(log.Lines().size(), 1u);
            if (log.Lines().empty()) continue;
            EXPECT_EQ(log.Lines().front().level, platform::LogLevel::Error);
            EXPECT_TRUE(log.Lines().front().text.starts_with(WithPath(line, file.string())))
                << log.Lines().front().text;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Saver, EachSaver, ::testing::ValuesIn(kSavers),
                         [](const auto& p) { return std::string(p.param.name); });

// Binary saver ---------------------------------------------------------------------------------

using BinarySaverTest = SaveTest;

TEST_F(BinarySaverTest, TheFileIsSelfDescribingCbor) {
    BinarySaver<Progress>().Save(Sample());
    const std::string bytes = ReadBytes(Bin());
    // Read with the library alone rather than the codec, so the member names are seen to be in the
    // file. Strict parsing also rules out leftover bytes.
    const nlohmann::json tree = nlohmann::json::from_cbor(bytes, true, false);
    ASSERT_TRUE(tree.is_object());
    EXPECT_EQ(tree["level"], 42);
    EXPECT_EQ(tree["stats"]["best"], 9);
    EXPECT_EQ(tree["name"], Sample().name);
}

TEST_F(BinarySaverTest, AShorterRecordOverALongerFileLoadsAsTheShorterOne) {
    BinarySaver<Progress> saver;
    Progress longer = Sample();
    longer.name = std::string(500, 'x');
    longer.rings.assign(200, 9);
    saver.Save(longer);
    const size_t longSize = ReadBytes(Bin()).size();

    Progress shorter;
    shorter.level = 2;
    saver.Save(shorter);
    EXPECT_EQ(saver.Load(), shorter);
    EXPECT_LT(ReadBytes(Bin()).size(), longSize) << "the file is replaced, not overwritten in place";
}

TEST_F(BinarySaverTest, BytesAfterTheRecordAreIgnored) {
    // What an in-place write of a short record over a longer one leaves behind.
    const std::vector<uint8_t> cbor = nlohmann::json::to_cbor({{"level", 5}, {"name", "short"}});
    // The appended bytes are no part of the first CBOR item, which says itself where it ends, so
    // the loader can stop there.
    WriteBytes(Bin(), std::string(cbor.begin(), cbor.end()) + "\x82\x01 old bytes of a longer record");
    const Progress loaded = BinarySaver<Progress>().Load();
    EXPECT_EQ(loaded.level, 5);
    EXPECT_EQ(loaded.name, "short");
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(BinarySaverTest, DeeplyNestedDataIsRefusedNotFollowed) {
    // A decoder that recursed once per byte would go 100000 levels deep; the limit has to end it
    // long before the stack does.
    WriteBytes(Bin(), std::string(100000, '\x81')); // arrays inside arrays
    EXPECT_EQ(FailureOf([] { BinarySaver<Progress>().Load(); }), Kind::Deserialization);
    EXPECT_TRUE(Logged("Deserialization failed due to: the data is nested deeper than"));
}

TEST_F(BinarySaverTest, AFileThatCanNotBeCreatedIsLoggedAsAFileFailure) {
    WriteBytes(dir / "taken", "a file, not a directory");
    // The data directory is now a plain file, so a temporary file can't be made beside data.bin.
    // The save fails before there is anything to put in place, hence FileOpen and not FileWrite.
    platform::Application::persistentDataPath = (dir / "taken").string();
    EXPECT_EQ(FailureOf([] { BinarySaver<Progress>().Save(Sample()); }), Kind::FileOpen);
    EXPECT_TRUE(Logged("File save failed due to: Couldn't create a temporary file beside " +
                       (dir / "taken" / "data.bin").string()));
    EXPECT_EQ(log.Lines().size(), 1u);
}

// JSON saver -----------------------------------------------------------------------------------

using JsonSaverTest = SaveTest;

TEST_F(JsonSaverTest, TheFileIsOneCompactObjectWithAMemberPerField) {
    Progress p;
    p.level = 3;
    p.name = "A";
    JsonSaver<Progress>().Save(p);
    // The members come out in alphabetical order because the JSON library keeps objects sorted,
    // not in the order of Fields. The empty optional is written as null, and the whole ratio keeps
    // its .0.
    EXPECT_EQ(ReadBytes(Json()),
              R"({"bonus":null,"counters":{},"difficulty":0,"level":3,"money":0,"name":"A",)"
              R"("ratio":0.0,"rings":[],"rows":0,"sound":true,"stats":{"best":0,"times":[]}})");
}

TEST_F(JsonSaverTest, MissingMembersKeepTheirDefaultsAndUnknownOnesAreIgnored) {
    WriteBytes(Json(), R"({"level": 8, "retired": "yes", "stats": {"times": [0.5]}})");
    const Progress loaded = JsonSaver<Progress>().Load();
    // Starts from the declared defaults and not from Init, so name stays empty and rings has no
    // entries.
    Progress expected;
    expected.level = 8;
    expected.stats.times = {0.5f};
    EXPECT_EQ(loaded, expected);
}

TEST_F(JsonSaverTest, AByteOrderMarkSelectsTheEncoding) {
    const std::string utf8 = "{\"name\":\"Zo\xC3\xAB\"}";
    WriteBytes(Json(), "\xEF\xBB\xBF" + utf8);
    EXPECT_EQ(JsonSaver<Progress>().Load().name, "Zo\xC3\xAB");

    std::string utf16 = "\xFF\xFE";
    // Low byte first, to match the mark above: Z is 0x005A and becomes 5A 00.
    for (const char16_t c : std::u16string(u"{\"name\":\"Zoë\"}")) {
        utf16 += static_cast<char>(c & 0xFF);
        utf16 += static_cast<char>(c >> 8);
    }
    WriteBytes(Json(), utf16);
    EXPECT_EQ(JsonSaver<Progress>().Load().name, "Zo\xC3\xAB");
}

// Some numbers fall outside their types: 256 is one more than uint8_t holds, and 1e300 is a finite
// double but too large for the float in times. Elements are named by index from 0, so the true in
// [1,true] is rings[1].
TEST_F(JsonSaverTest, ValuesThatDoNotFitTheirFieldsNameTheField) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {R"({"level":"three"})",
         "\"level\": expected an integer in [-2147483648, 2147483647], found \"three\""},
        {R"({"level":3.5})", "\"level\": expected an integer in [-2147483648, 2147483647], found 3.5"},
        {R"({"rows":256})", "\"rows\": expected an integer in [0, 255], found 256"},
        {R"({"rings":[1,true]})", "\"rings[1]\": expected an integer"},
        {R"({"stats":{"times":[1e300]}})", "\"stats.times[0]\": expected a number in the range of its type"},
        {R"({"sound":1})", "\"sound\": expected true or false, found 1"},
        {R"([1,2])", "the record: expected an object, found [1,2]"},
        {R"({"level":)", "parse error"},
        {R"({"level":1} trailing)", "parse error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        log.Clear();
        WriteBytes(Json(), c.text);
        EXPECT_EQ(FailureOf([] { JsonSaver<Progress>().Load(); }), Kind::Deserialization);
        EXPECT_TRUE(Logged(std::string("Deserialization failed due to: ") + c.message))
            << log.Lines().back().text;
    }
}

TEST_F(JsonSaverTest, NumbersJsonCanNotHoldAreRefusedBeforeTheFileIsTouched) {
    Progress p = Sample();
    // JSON has no notation for NaN, while CBOR can carry such values, so this refusal belongs to
    // the JSON saver.
    p.ratio = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(FailureOf([&] { JsonSaver<Progress>().Save(p); }), Kind::Serialization);
    EXPECT_TRUE(Logged("Serialization failed due to: \"ratio\": NaN and infinite numbers"));
    EXPECT_FALSE(std::filesystem::exists(Json()));
}

TEST_F(JsonSaverTest, AnUnreadableFileNamesItsPath) {
    // A directory exists but can't be read as a file, so the load reports a read failure and does
    // not treat the save as missing.
    std::filesystem::create_directory(Json());
    EXPECT_EQ(FailureOf([] { JsonSaver<Progress>().Load(); }), Kind::FileRead);
    EXPECT_TRUE(Logged("Couldn't read data from " + Json().string() + " due to: "));
}

} // namespace
