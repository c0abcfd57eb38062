/*
 * Checks how a record type's controller chooses its saver and passes calls on to it. The state of
 * a controller outlasts a test, so each test that needs an uninitialised one takes a Slot number
 * of its own. Initialize, ForceInitialize or the first save or load settles the saver; after that,
 * records go to data.json or data.bin in the fixture's fresh directory. The tests then inspect the
 * files, the captured log and the DataError that reaches the caller.
 */
#include "SaveFixture.h"

#include "extension-library/DataController/DataController.h"

#include <nlohmann/json.hpp>

namespace {

using Extensions::DataController;
using Extensions::DataError;
using Extensions::SaveType;
using platform::LogLevel;
using save_test::ReadBytes;
using save_test::SaveTest;
using save_test::Slot;
using save_test::WriteBytes;

constexpr const char* kAlready = "DataController is already initialized.";
constexpr const char* kAuto = "DataController is not initialized, initializing with Json save type";

template <class T> T Make(int coins, const char* owner) {
    T t;
    t.coins = coins;
    t.owner = owner;
    return t;
}

// Compares whole lines, so a longer line that merely contains the text is not counted.
size_t CountLines(const platform::LogCapture& log, const std::string& text) {
    size_t n = 0;
    for (const platform::LogLine& line : log.Lines())
        n += line.text == text;
    return n;
}

using DataControllerTest = SaveTest;

TEST_F(DataControllerTest, InstanceIsOnePerRecordType) {
    EXPECT_EQ(&DataController<Slot<1>>::Instance(), &DataController<Slot<1>>::Instance());
    // Controllers of different record types are unrelated classes, so their addresses are compared
    // as void pointers.
    EXPECT_NE(static_cast<void*>(&DataController<Slot<1>>::Instance()),
              static_cast<void*>(&DataController<Slot<2>>::Instance()));
}

TEST_F(DataControllerTest, LoadWithoutAFileReturnsAndStoresTheInitialisedRecord) {
    auto& controller = DataController<Slot<3>>::Instance();
    controller.Initialize(SaveType::Binary);
    const Slot<3> loaded = controller.Load();
    EXPECT_EQ(loaded, Make<Slot<3>>(103, "new"));
    // Strict parsing without exceptions: bytes left over after the record make the result a
    // discarded value, which fails the comparison below instead of throwing.
    const nlohmann::json stored = nlohmann::json::from_cbor(ReadBytes(Bin()), true, false);
    EXPECT_EQ(stored, (nlohmann::json{{"coins", 103}, {"owner", "new"}}));
    EXPECT_EQ(controller.Load(), loaded);
}

TEST_F(DataControllerTest, TheFirstUseInitialisesWithJsonAndSaysSo) {
    auto& controller = DataController<Slot<4>>::Instance();
    controller.Save(Make<Slot<4>>(7, "me"));
    EXPECT_TRUE(log.Contains(kAuto, LogLevel::Info));
    EXPECT_TRUE(std::filesystem::exists(Json()));
    EXPECT_EQ(controller.Load(), Make<Slot<4>>(7, "me"));
    // One line for a save and a load: the second call finds the controller initialised.
    EXPECT_EQ(CountLines(log, kAuto), 1u);
}

TEST_F(DataControllerTest, ASecondInitializeIsRefusedAndKeepsTheFirstSaver) {
    auto& controller = DataController<Slot<5>>::Instance();
    controller.Initialize(SaveType::Binary);
    EXPECT_FALSE(log.Contains(kAlready));
    controller.Initialize(SaveType::Json);
    EXPECT_TRUE(log.Contains(kAlready, LogLevel::Info));
    controller.Save(Make<Slot<5>>(1, "a"));
    EXPECT_TRUE(std::filesystem::exists(Bin()));
    EXPECT_FALSE(std::filesystem::exists(Json()));
}

TEST_F(DataControllerTest, ForceInitializeAloneStillLeavesTheControllerUninitialised) {
    auto& controller = DataController<Slot<6>>::Instance();
    controller.ForceInitialize(SaveType::Binary);
    // Silence here shows that neither the refusal nor the automatic notice was logged. The next
    // Save still finds the controller uninitialised and swaps in a JSON saver.
    EXPECT_TRUE(log.Lines().empty());
    controller.Save(Make<Slot<6>>(1, "a"));
    EXPECT_TRUE(log.Contains(kAuto, LogLevel::Info));
    EXPECT_TRUE(std::filesystem::exists(Json())) << "the automatic initialisation installed a JSON saver";
    EXPECT_FALSE(std::filesystem::exists(Bin()));
}

TEST_F(DataControllerTest, ForceInitializeReplacesTheSaverOfAnInitialisedController) {
    auto& controller = DataController<Slot<7>>::Instance();
    controller.Initialize(SaveType::Json);
    controller.ForceInitialize(SaveType::Binary);
    controller.Save(Make<Slot<7>>(2, "b"));
    EXPECT_TRUE(std::filesystem::exists(Bin()));
    EXPECT_FALSE(std::filesystem::exists(Json()));
    EXPECT_FALSE(log.Contains(kAlready));
    EXPECT_FALSE(log.Contains(kAuto));
}

TEST_F(DataControllerTest, RecordTypesWithTheSameSaverKindShareOneFile) {
    auto& first = DataController<Slot<8>>::Instance();
    auto& second = DataController<Slot<9>>::Instance();
    first.Initialize(SaveType::Json);
    second.Initialize(SaveType::Json);
    first.Save(Make<Slot<8>>(55, "first"));
    // Both types declare members named coins and owner, so the file fits either of them.
    EXPECT_EQ(second.Load(), Make<Slot<9>>(55, "first")) << "the second type reads the first one's record";
    second.Save(Make<Slot<9>>(66, "second"));
    EXPECT_EQ(first.Load(), Make<Slot<8>>(66, "second"));
    second.Delete();
    EXPECT_FALSE(std::filesystem::exists(Json()));
}

TEST_F(DataControllerTest, ConcurrentSaveAndLoadRoundTrip) {
    auto& controller = DataController<Slot<10>>::Instance();
    controller.SaveConcurrent(Make<Slot<10>>(12, "worker"));
    EXPECT_TRUE(log.Contains(kAuto));
    EXPECT_EQ(controller.LoadConcurrent(), Make<Slot<10>>(12, "worker"));
    controller.Delete();
    // Init of Slot<10> gives 100 + 10 = 110 coins.
    EXPECT_EQ(controller.LoadConcurrent(), Make<Slot<10>>(110, "new")) << "a load without a file initialises";
}

TEST_F(DataControllerTest, AFailureOnTheWorkerReachesTheCaller) {
    auto& controller = DataController<Slot<11>>::Instance();
    controller.Initialize(SaveType::Binary);
    WriteBytes(Bin(), "\xFF\xFF\xFF");
    try {
        (void)controller.LoadConcurrent();
        ADD_FAILURE() << "the corrupt file was reported as a success";
    } catch (const DataError& e) {
        EXPECT_EQ(e.kind(), DataError::Kind::Deserialization);
        EXPECT_TRUE(Logged(std::string("Deserialization failed due to: ") + e.what()));
    }
    try {
        // The cast spells out the pointer type, so the call goes to the overload that takes a
        // pointer.
        controller.SaveConcurrent(static_cast<const Slot<11>*>(nullptr));
        ADD_FAILURE() << "a null record was saved";
    } catch (const DataError& e) {
        EXPECT_EQ(e.kind(), DataError::Kind::NullData);
    }
    EXPECT_THROW(controller.SaveConcurrent(Make<Slot<11>>(1, "\xFF")), DataError);
    // The three bytes written above are still there: both the null record and the owner that is
    // not UTF-8 were turned down before the file was replaced.
    EXPECT_EQ(ReadBytes(Bin()), "\xFF\xFF\xFF") << "failed saves leave the file alone";
}

TEST_F(DataControllerTest, ACorruptFileFailsLoadOnTheCallingThreadToo) {
    auto& controller = DataController<Slot<12>>::Instance();
    // No Initialize ran, so Load sets up a JSON saver by itself and reads this file, where an
    // array stands in the place of a number.
    WriteBytes(Json(), "{\"coins\": [1]}");
    try {
        (void)controller.Load();
        ADD_FAILURE() << "the corrupt file was reported as a success";
    } catch (const DataError& e) {
        EXPECT_STREQ(e.what(), "\"coins\": expected an integer in [-2147483648, 2147483647], found [1]");
    }
    EXPECT_TRUE(
        log.Contains("Deserialization failed due to: \"coins\": expected an integer", LogLevel::Error));
}

TEST_F(DataControllerTest, AnUnknownSaveTypeLeavesNoSaverUntilForceInitialize) {
    auto& controller = DataController<Slot<13>>::Instance();
    // The cast makes a value that selects no saver. The call still counts as the initialisation,
    // so a later Save reports NoSaver rather than falling back to JSON.
    controller.Initialize(static_cast<SaveType>(7));
    EXPECT_TRUE(
        log.Contains("DataController: unknown save type 7, the saver is not changed", LogLevel::Error));
    try {
        controller.Save(Make<Slot<13>>(1, "x"));
        ADD_FAILURE() << "saved without a saver";
    } catch (const DataError& e) {
        EXPECT_EQ(e.kind(), DataError::Kind::NoSaver);
    }
    EXPECT_FALSE(log.Contains(kAuto)) << "it counts as initialised";
    // This saver stays because the controller is already marked as initialised; compare Slot<6>,
    // where the automatic initialisation replaced the forced one.
    controller.ForceInitialize(SaveType::Json);
    controller.Save(Make<Slot<13>>(1, "x"));
    EXPECT_EQ(controller.Load(), Make<Slot<13>>(1, "x"));
}

} // namespace
