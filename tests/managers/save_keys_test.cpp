// The saved keys as a caller sees them: each record reads and writes the stored name and value that
// every earlier build used, with the same default, and a stored value of another type reads as it
// always did. A value of the wrong type for a key does not compile.
#include "Project/Scripts/Managers/SaveKeys.h"
#include "platform/prefs/PlayerPrefs.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace SaveKeys = Project::Scripts::Managers::SaveKeys;
using platform::PlayerPrefs;
using platform::PrefValue;
using Project::Scripts::Managers::TutorialStep;

namespace {

// The typed save keys are checked at compile time and at run time. The concepts ask whether a Set
// or Get call would compile, and the static_asserts use them to fix which value types each key
// accepts. At run time the Of overloads turn keys of different types into one Case shape, so a
// single loop can compare name, default and stored form with literals written here. The other
// tests cover odd stored numbers, the per-ring keys and the erase that spares the switches. They
// look at the raw store beside the typed calls, because a key that wrote and read the same wrong
// form would still agree with itself.
template <class K, class V>
concept Settable = requires(const K& key, V value) {
    SaveKeys::Set(key, value);
};
// Holds when a key can be read without passing a default, which a GivenDefaultKey must refuse.
template <class K>
concept ReadableAlone = requires(const K& key) {
    SaveKeys::Get(key);
};

using NumberKey = SaveKeys::Key<SaveKeys::Number>;
using StepKey = SaveKeys::Key<SaveKeys::Step>;
using SwitchKey = SaveKeys::Key<SaveKeys::Switch>;
using CountKey = SaveKeys::GivenDefaultKey<SaveKeys::Number>;

static_assert(Settable<NumberKey, int32_t>);
// In an ordinary call bool and int64_t would convert to int32_t silently. These refusals show that
// Set wants the exact type.
static_assert(!Settable<NumberKey, bool>);
static_assert(!Settable<NumberKey, int64_t>);
static_assert(!Settable<NumberKey, TutorialStep>);
static_assert(Settable<StepKey, TutorialStep>);
static_assert(!Settable<StepKey, int32_t>);
static_assert(Settable<SwitchKey, bool>);
static_assert(!Settable<SwitchKey, int32_t>);
static_assert(!ReadableAlone<CountKey>); // its default comes from the designer data
static_assert(Settable<SaveKeys::ListKey<SaveKeys::Numbers>, std::vector<int32_t>>);
static_assert(!Settable<SaveKeys::ListKey<SaveKeys::Numbers>, std::vector<bool>>);
static_assert(!Settable<SaveKeys::ListKey<SaveKeys::Flags>, std::vector<int32_t>>);

// One key as a number: booleans as 1 and 0, tutorial steps as their number.
struct Case {
    std::string_view stored; // the name in a store of any build
    std::string_view kind;
    int32_t absent; // what it reads as while not stored
    std::string_view name;
    // The closures hold their own copy of the key and hide its type, which lets keys of all kinds
    // share one table.
    std::function<int32_t()> read;
    std::function<void()> write; // writes `written`, a value other than `absent`
    int32_t written;
};

// 42 differs from the defaults of the number keys listed in Cases (0 and 1), so a read that
// ignored the store would be noticed. A new key with default 42 would need another value here.
Case Of(const NumberKey& key, std::string_view stored, int32_t absent) {
    return {stored,
            "Number",
            absent,
            key.name,
            [key] { return SaveKeys::Get(key); },
            [key] { SaveKeys::Set(key, int32_t{42}); },
            42};
}
// The default is passed at each read. The written 3 differs from the given 6 and 4 in Cases.
Case Of(const CountKey& key, std::string_view stored, int32_t given) {
    return {stored,
            "Number (given default)",
            given,
            key.name,
            [key, given] { return SaveKeys::Get(key, given); },
            [key] { SaveKeys::Set(key, int32_t{3}); },
            3};
}
// The expected 2 is a literal, not a cast of the enumerator, so renumbering TutorialStep fails
// here instead of changing the meaning of existing saves.
Case Of(const StepKey& key, std::string_view stored, TutorialStep absent) {
    return {stored,
            "Step",
            static_cast<int32_t>(absent),
            key.name,
            [key] { return static_cast<int32_t>(SaveKeys::Get(key)); },
            [key] { SaveKeys::Set(key, TutorialStep::RewardCollected); },
            2};
}
// Writes the opposite of the default: a switch that is on while absent is stored as 0, one that is
// off as 1.
Case Of(const SwitchKey& key, std::string_view stored, bool absent) {
    return {stored,
            "Switch",
            absent ? 1 : 0,
            key.name,
            [key] { return SaveKeys::Get(key) ? 1 : 0; },
            [key, absent] { SaveKeys::Set(key, !absent); },
            absent ? 0 : 1};
}
Case Of(const SaveKeys::GivenDefaultKey<SaveKeys::Switch>& key, std::string_view stored, bool given) {
    return {stored,
            "Switch (given default)",
            given ? 1 : 0,
            key.name,
            [key, given] { return SaveKeys::Get(key, given) ? 1 : 0; },
            [key, given] { SaveKeys::Set(key, !given); },
            given ? 0 : 1};
}

// Names and defaults are spelled out instead of being taken from the keys, so an accidental rename
// or changed default fails. ReducedMotion is listed twice, with false and with true, to show that
// its default is the caller's.
std::vector<Case> Cases() {
    return {
        Of(SaveKeys::kCurrency, "Currency", 0),
        Of(SaveKeys::kLevel, "Level", 0),
        Of(SaveKeys::kPlayedLevelCount, "PlayedLevelCount", 0),
        Of(SaveKeys::kRowLevel, "RowLevel", 1),
        Of(SaveKeys::kColumnLevel, "ColumnLevel", 1),
        Of(SaveKeys::kItemUpgrade, "PersistItemUpgrade", 0),
        Of(SaveKeys::kRowCount, "RowCount", 6),
        Of(SaveKeys::kColumnCount, "ColumnCount", 4),
        Of(SaveKeys::kTutorial, "Tutorial", TutorialStep::None),
        Of(SaveKeys::kSounds, "Sounds", true),
        Of(SaveKeys::kVibrations, "Vibrations", true),
        Of(SaveKeys::kReducedMotion, "ReducedMotion", false),
        Of(SaveKeys::kReducedMotion, "ReducedMotion", true),
        Of(SaveKeys::kColourSafeKeys, "ColourSafeKeys", false),
        Of(SaveKeys::kBatterySaver, "BatterySaver", false),
    };
}

class SaveKeysTest : public ::testing::Test {
protected:
    void SetUp() override { PlayerPrefs::SetStore(std::make_unique<platform::MemoryPrefsStore>()); }
    void TearDown() override { PlayerPrefs::SetStore(nullptr); }
    // Looks in the store without going through a key. The result is empty when nothing is stored,
    // and otherwise keeps the stored type, so an integer and a text stay distinct.
    static std::optional<PrefValue> InStore(std::string_view name) { return PlayerPrefs::Store().Get(name); }
};

} // namespace

TEST_F(SaveKeysTest, EachKeyKeepsItsStoredNameTypeAndDefault) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(std::string(c.stored) + " (" + std::string(c.kind) + ")");
        // The case before left the text "seven" behind, and ReducedMotion comes up twice, so each
        // case needs an empty store.
        PlayerPrefs::Store().DeleteAll();
        EXPECT_EQ(c.name, c.stored);
        EXPECT_EQ(c.read(), c.absent);
        EXPECT_FALSE(InStore(c.stored)) << "a read stores nothing";

        c.write();
        EXPECT_EQ(InStore(c.stored), std::optional<PrefValue>(c.written)) << "stored as the integer it was";
        EXPECT_EQ(c.read(), c.written);

        // A store written by an older build reads back the same.
        PlayerPrefs::Store().DeleteAll();
        // Written with the literal name and the plain integer call, so the typed Set has no part
        // in what is read next.
        PlayerPrefs::SetInt(c.stored, c.written);
        EXPECT_EQ(c.read(), c.written);

        PlayerPrefs::Store().Set(c.stored, std::string("seven"));
        EXPECT_EQ(c.read(), c.absent) << "a text reads as the default";
    }
}

TEST_F(SaveKeysTest, HasAndDeleteWorkOnTheStoredName) {
    EXPECT_FALSE(SaveKeys::Has(SaveKeys::kCurrency));
    // 0 is also what Currency reads as while absent; Has must answer by presence, not by value.
    PlayerPrefs::SetInt("Currency", 0);
    PlayerPrefs::SetInt("RowCount", 2);
    EXPECT_TRUE(SaveKeys::Has(SaveKeys::kCurrency)); // a stored default is still stored
    EXPECT_TRUE(SaveKeys::Has(SaveKeys::kRowCount));
    SaveKeys::Delete(SaveKeys::kCurrency);
    EXPECT_FALSE(PlayerPrefs::HasKey("Currency"));
    EXPECT_TRUE(PlayerPrefs::HasKey("RowCount"));
}

// Odd numbers read as each kind always read them: a switch is on for any number but 0, a number
// and a step are what is stored (clamping is StoredProgress's).
TEST_F(SaveKeysTest, OddStoredNumbersReadAsBefore) {
    PlayerPrefs::SetInt("Sounds", 2);
    PlayerPrefs::SetInt("Vibrations", -1);
    PlayerPrefs::SetInt("ColourSafeKeys", 0);
    PlayerPrefs::SetInt("Tutorial", 7);
    PlayerPrefs::SetInt("Currency", -5);
    EXPECT_TRUE(SaveKeys::Get(SaveKeys::kSounds));
    EXPECT_TRUE(SaveKeys::Get(SaveKeys::kVibrations));
    EXPECT_FALSE(SaveKeys::Get(SaveKeys::kColourSafeKeys));
    EXPECT_EQ(static_cast<int32_t>(SaveKeys::Get(SaveKeys::kTutorial)), 7);
    EXPECT_EQ(SaveKeys::Get(SaveKeys::kCurrency), -5);
}

TEST_F(SaveKeysTest, RingKeysAreNamedByIndexAndKeepTheirEncodings) {
    // 12 checks that an index of two digits is written in full, as in "Circle12Values".
    for (size_t i : {size_t{0}, size_t{1}, size_t{7}, size_t{12}}) {
        SCOPED_TRACE("ring " + std::to_string(i));
        const std::string prefix = "Circle" + std::to_string(i);
        const SaveKeys::RingKeys& keys = SaveKeys::Ring(i);
        EXPECT_EQ(keys.values.name, prefix + "Values");
        EXPECT_EQ(keys.forward.name, prefix + "ValuesForward");
        EXPECT_EQ(keys.last.name, prefix + "LastValue");

        EXPECT_TRUE(SaveKeys::Get(keys.values).empty());
        EXPECT_TRUE(SaveKeys::Get(keys.forward).empty());
        EXPECT_EQ(SaveKeys::Get(keys.last), i == 0) << "ring 0 enters from the left";

        // The -1 checks that a negative entry survives the encoding.
        const std::vector<int32_t> levels{3, -1, 5};
        // A plain array, because vector<bool> packs its bits and has no contiguous bools to hand
        // over. Reading gives a vector<bool> all the same.
        const bool forward[] = {true, false, true};
        SaveKeys::Set(keys.values, levels);
        SaveKeys::Set(keys.forward, forward);
        // The opposite of the default for each ring: ring 0 stores 0, the others store 1.
        SaveKeys::Set(keys.last, i != 0);
        EXPECT_EQ(InStore(prefix + "Values"),
                  std::optional<PrefValue>(platform::prefs_encoding::EncodeIntArray(levels)));
        EXPECT_EQ(InStore(prefix + "ValuesForward"),
                  std::optional<PrefValue>(platform::prefs_encoding::EncodeBoolArray(forward)));
        EXPECT_EQ(InStore(prefix + "LastValue"), std::optional<PrefValue>(i != 0 ? 1 : 0));
        EXPECT_EQ(SaveKeys::Get(keys.values), levels);
        EXPECT_EQ(SaveKeys::Get(keys.forward), (std::vector<bool>{true, false, true}));
        EXPECT_EQ(SaveKeys::Get(keys.last), i != 0);

        // The insertion side is true only when exactly 1; present but not a number, it is false
        // even for ring 0 (as it always read).
        PlayerPrefs::SetInt(prefix + "LastValue", 2);
        // Sounds reads 2 as on, but this key does not. For ring 0 the absent default is true, so
        // false here also shows that a present value never falls back to that default.
        EXPECT_FALSE(SaveKeys::Get(keys.last));
        PlayerPrefs::SetString(prefix + "LastValue", "yes");
        EXPECT_FALSE(SaveKeys::Get(keys.last));

        SaveKeys::Delete(keys.values);
        SaveKeys::Delete(keys.forward);
        SaveKeys::Delete(keys.last);
        // An empty store proves that the ring wrote nothing beyond these three keys, and it leaves
        // the next index a clean start.
        EXPECT_TRUE(PlayerPrefs::Store().Keys().empty());
    }
}

TEST_F(SaveKeysTest, RingKeysStayValidWhileMoreRingsAreNamed) {
    const SaveKeys::RingKeys& first = SaveKeys::Ring(0);
    // A view into the ring's own name. If naming more rings moved the records, a short string kept
    // inside its string object would move too and leave this view dangling.
    const std::string_view name = first.values.name;
    for (size_t i = 0; i < 300; ++i)
        SaveKeys::Ring(i);
    EXPECT_EQ(name, "Circle0Values");
    // Compares addresses: the same record must come back, not an equal one built again.
    EXPECT_EQ(&SaveKeys::Ring(0), &first);
    EXPECT_EQ(SaveKeys::Ring(299).last.name, "Circle299LastValue");
}

TEST_F(SaveKeysTest, ErasingProgressKeepsTheSwitchesAsStored) {
    PlayerPrefs::SetInt("Sounds", 0);
    // 2 is stored instead of 1 because a switch that was read and written back through its key
    // would end up as 1. The erase has to keep the raw number.
    PlayerPrefs::SetInt("BatterySaver", 2);
    PlayerPrefs::SetInt("Currency", 900);
    PlayerPrefs::SetInt("Tutorial", 3);
    SaveKeys::Set(SaveKeys::Ring(1).values, std::vector<int32_t>{1});
    SaveKeys::KeepSwitchesEraseRest();
    // Vibrations was never stored and must not appear, so the erase may not write defaults. The
    // names come back sorted, although Sounds was stored first.
    EXPECT_EQ(PlayerPrefs::Store().Keys(), (std::vector<std::string>{"BatterySaver", "Sounds"}));
    // Both defaults differ from the expected values, so a lost key cannot pass.
    EXPECT_EQ(PlayerPrefs::GetInt("Sounds", 1), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("BatterySaver", 0), 2);
}
