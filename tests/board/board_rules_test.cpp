// The board's rules without a scene: ring choice, entry and packing, the triple test and the merged
// key, promotion, the stuck test, the input lock and the two slots of a column, from tables.
#include "Project/Scripts/Core/BoardRules.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace board_test {
namespace {

namespace Rules = Project::Scripts::Core::BoardRules;
using Rules::Band;
using Rules::kEmpty;
using Rules::kNone;
using Rules::Place;
using Rules::RingOpening;

// A ring's places written as words: "." a free place, "3f" a key of level 3 that entered at the
// front, "3b" one that entered at the back.
std::vector<Place> Ring(const std::string& text) {
    std::vector<Place> places;
    std::istringstream words(text);
    for (std::string word; words >> word;) {
        if (word == ".") {
            places.push_back({});
            continue;
        }
        places.push_back({std::stoi(word.substr(0, word.size() - 1)), word.back() == 'f'});
    }
    return places;
}

std::string Text(const std::vector<Place>& places) {
    std::string text;
    for (const Place& p : places) {
        if (!text.empty()) text += ' ';
        text += p.level == kEmpty ? "." : std::to_string(p.level) + (p.forward ? "f" : "b");
    }
    return text;
}

TEST(BoardRulesRingChoice, ARingTakesALevelOfItsBandWhenAPlaceIsFree) {
    struct Case {
        Band band;
        bool free;
        int level;
        bool takes;
    };
    const Case cases[] = {
        {{1, 3}, true, 0, false}, {{1, 3}, true, 1, true},   {{1, 3}, true, 3, true},
        {{1, 3}, true, 4, false}, {{4, 6}, false, 4, false}, {{4, 6}, false, 6, false},
        {{7, 7}, true, 7, true},  {{7, 7}, true, 8, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Rules::Takes({c.band, c.free}, c.level), c.takes)
            << c.band.minLevel << "-" << c.band.maxLevel << (c.free ? " free" : " full") << ", level "
            << c.level;
        EXPECT_EQ(Rules::Holds(c.band, c.level), c.level >= c.band.minLevel && c.level <= c.band.maxLevel);
    }
}

TEST(BoardRulesRingChoice, AKeyGoesToTheFirstRingInOrderThatTakesIt) {
    // Bands as a level has them: 1-3 (full), 4-6, 7-9; and a second 4-6 ring after the first.
    const std::vector<RingOpening> rings = {{{1, 3}, false}, {{4, 6}, true}, {{7, 9}, true}, {{4, 6}, true}};
    struct Case {
        int level;
        int taking;   // ring choice
        int holding;  // the wrong-move shake's ring: band only
        int reaching; // the grid colour's ring: the band's top only
    };
    const Case cases[] = {
        {1, kNone, 0, 0}, {3, kNone, 0, 0}, {4, 1, 1, 1},
        {6, 1, 1, 1},     {9, 2, 2, 2},     {10, kNone, kNone, kNone},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Rules::FirstRingTaking(rings, c.level), c.taking) << "level " << c.level;
        EXPECT_EQ(Rules::FirstRingHolding(rings, c.level), c.holding) << "level " << c.level;
        EXPECT_EQ(Rules::FirstRingReaching(rings, c.level), c.reaching) << "level " << c.level;
    }
    EXPECT_TRUE(Rules::SomeBandStartsAt(rings, 7));
    EXPECT_FALSE(Rules::SomeBandStartsAt(rings, 5));
}

TEST(BoardRulesRingChoice, ARingThatIsGoneTakesNothingAndKeepsTheOthersPositions) {
    // The projection turns a ring of the level's list into its opening; an empty one is a ring gone.
    const std::vector<std::optional<RingOpening>> rings = {std::nullopt, RingOpening{{1, 3}, true}};
    const auto openingOf = [](const std::optional<RingOpening>& r) { return r; };
    EXPECT_EQ(Rules::FirstRingTaking(rings, 2, openingOf), 1);
    EXPECT_EQ(Rules::FirstRingHolding(rings, 2, openingOf), 1);
    EXPECT_EQ(Rules::FirstRingTaking(std::vector<std::optional<RingOpening>>{std::nullopt}, 2, openingOf),
              kNone);
}

TEST(BoardRulesPacking, AKeyEntersAtTheRingsEndAndTheRingPacks) {
    struct Case {
        const char* before;
        bool atFront;
        int level;
        const char* after;
        int place; // where the entering key stands
    };
    const Case cases[] = {
        {". . . .", true, 1, "1f . . .", 0},
        {". . . .", false, 1, ". . . 1b", 3},
        // The entering key leads the front keys, or ends the back keys.
        {"1f . . 2b", true, 3, "3f 1f . 2b", 0},
        {"1f . . 2b", false, 3, "1f . 2b 3b", 3},
        // A gap a leaving key left closes as the ring packs.
        {"1f . 2f . 4b", true, 5, "5f 1f 2f . 4b", 0},
        {"1f . 2f . 4b", false, 5, "1f 2f . 4b 5b", 4},
        // The last free place.
        {"1f 2f . 3b", false, 4, "1f 2f 3b 4b", 3},
        // A full ring takes nothing and stays as it is.
        {"1f 2f 3b", true, 4, "1f 2f 3b", kNone},
        {"", true, 4, "", kNone},
    };
    for (const Case& c : cases) {
        std::vector<Place> places = Ring(c.before);
        EXPECT_EQ(Rules::Enter(places, c.atFront, c.level), c.place) << c.before;
        EXPECT_EQ(Text(places), c.after) << c.before << (c.atFront ? " front " : " back ") << c.level;
    }
}

TEST(BoardRulesPacking, FrontKeysPackFromPlaceZeroAndBackKeysToTheLastPlaceInTheirOrder) {
    struct Case {
        const char* before;
        const char* after;
    };
    const Case cases[] = {
        {". . . .", ". . . ."},
        {". 1f . 2f", "1f 2f . ."},
        {"1b . 2b .", ". . 1b 2b"},
        {"2b 1f . .", "1f . . 2b"}, // a restored layout with a back key first
        {"3f . 1b 4f . 2b", "3f 4f . . 1b 2b"},
        {"1f 2b 3f", "1f 3f 2b"},
    };
    for (const Case& c : cases) {
        std::vector<Place> places = Ring(c.before);
        EXPECT_EQ(Rules::IsPacked(places), std::string(c.before) == c.after) << c.before;
        std::vector<int> from(places.size());
        Rules::PackingOrder(places, from);
        std::vector<Place> scratch;
        Rules::Rearrange(places, from, Place{}, Place{}, scratch);
        EXPECT_EQ(Text(places), c.after) << c.before;
        EXPECT_TRUE(Rules::IsPacked(places)) << c.after;
        EXPECT_TRUE(Rules::FrontBeforeBack(places)) << c.after;
    }
    EXPECT_FALSE(Rules::FrontBeforeBack(Ring("1b . 2f")));
    EXPECT_TRUE(Rules::FrontBeforeBack(Ring("1f . 2f . 3b")));
    EXPECT_FALSE(Rules::IsPacked(Ring("1f . 2f . 3b")));
}

TEST(BoardRulesPacking, EntriesAlternateEndsFromTheEndTheRingNames) {
    // Four keys into eight places, the first at the front: 1, 2, 1, 2.
    std::vector<Place> places = Ring(". . . . . . . .");
    bool atFront = true;
    std::vector<int> entered;
    for (const int level : {1, 2, 1, 2}) {
        entered.push_back(Rules::Enter(places, atFront, level));
        atFront = Rules::NextEntryAtFront(atFront);
    }
    EXPECT_EQ(entered, (std::vector<int>{0, 7, 0, 7}));
    EXPECT_EQ(Text(places), "1f 1f . . . . 2b 2b");
    EXPECT_TRUE(atFront);
}

TEST(BoardRulesPacking, TheOrderNamesWhereEachKeyComesFromSoThatARingMovesItsOwnKeys) {
    const std::vector<Place> places = Ring("1f . 2b 3f");
    std::vector<int> from(places.size(), 99);
    ASSERT_TRUE(Rules::EntryOrder(places, true, from));
    EXPECT_EQ(from, (std::vector<int>{Rules::kEntered, 0, 3, 2}));
    Rules::PackingOrder(places, from);
    EXPECT_EQ(from, (std::vector<int>{0, 3, kNone, 2}));

    // A ring arranges its own handles by that order; the old order is what it rearranges from.
    std::vector<std::string> keys = {"a", "", "b", "c"};
    std::vector<std::string> scratch;
    ASSERT_TRUE(Rules::EntryOrder(places, false, from));
    Rules::Rearrange(keys, from, std::string("new"), std::string(), scratch);
    EXPECT_EQ(keys, (std::vector<std::string>{"a", "c", "b", "new"}));

    std::vector<int> untouched = {7, 7, 7};
    EXPECT_FALSE(Rules::EntryOrder(Ring("1f 2f 3b"), true, untouched));
    EXPECT_EQ(untouched, (std::vector<int>{7, 7, 7}));
}

TEST(BoardRulesTriple, ThreeNeighboursOfOneLevelMergeIntoTheMiddleOne) {
    struct Case {
        const char* places;
        std::optional<std::array<size_t, 3>> triple; // first, middle (the merged key), last
    };
    const Case cases[] = {
        {"3f 3f 3f . .", std::array<size_t, 3>{0, 1, 2}},
        // Across the wrap: places 7, 0, 1.
        {"3f 3f . . . . . 3b", std::array<size_t, 3>{7, 0, 1}},
        {"3f . . . . . 3b 3b", std::array<size_t, 3>{6, 7, 0}},
        // Four equal keys: the first run from place 0 merges, the fourth key stays.
        {"2f 2f 2f 2f . .", std::array<size_t, 3>{0, 1, 2}},
        {". 4f 4f 4f 2b", std::array<size_t, 3>{1, 2, 3}},
        {"1f 1f 1f", std::array<size_t, 3>{0, 1, 2}},
        // A gap, or another level, between equal keys.
        {"2f 2f . 2f . .", std::nullopt},
        {"2f 2f 3f 2b 1b", std::nullopt},
        {"2f 2f 3f 2b", std::array<size_t, 3>{3, 0, 1}}, // the wrap closes the run
        {". . . .", std::nullopt},
        // Fewer than three places would count one key twice.
        {"3f 3f", std::nullopt},
        {"3f", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<Rules::Triple> triple = Rules::FindTriple(Ring(c.places));
        ASSERT_EQ(triple.has_value(), c.triple.has_value()) << c.places;
        if (!triple) continue;
        EXPECT_EQ((std::array<size_t, 3>{triple->first, triple->middle, triple->last}), *c.triple)
            << c.places;
    }
}

TEST(BoardRulesPromotion, AMergedKeyRisesByOneAndOutgrowsTheTopOfItsBand) {
    EXPECT_EQ(Rules::Promoted(3), 4);
    struct Case {
        Band band;
        int level;
        bool outgrows;
    };
    const Case cases[] = {{{1, 3}, 3, false}, {{1, 3}, 4, true}, {{4, 6}, 4, false}, {{4, 6}, 7, true}};
    for (const Case& c : cases)
        EXPECT_EQ(Rules::Outgrows(c.band, c.level), c.outgrows) << c.band.maxLevel << " " << c.level;
    EXPECT_TRUE(Rules::StartsBand({4, 6}, 4));
    EXPECT_FALSE(Rules::StartsBand({4, 6}, 5));
}

TEST(BoardRulesStuck, TheTestJudgesOnlyWhileTheLevelGoesOnAndTheBoardIsSettled) {
    struct Case {
        Rules::StuckTestState state;
        bool due;
    };
    const Case cases[] = {
        {{false, false, false}, true},
        {{true, false, false}, false},
        {{false, true, false}, false},
        {{false, false, true}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Rules::StuckTestDue(c.state), c.due)
            << c.state.levelEnded << c.state.gridBuilding << c.state.ringCheckPending;
}

TEST(BoardRulesStuck, StuckWhenNoFrontSlotLevelFitsAnyRing) {
    const std::vector<RingOpening> rings = {{{1, 3}, false}, {{4, 6}, true}, {{7, 9}, false}};
    struct Case {
        std::vector<int> frontSlotLevels;
        bool stuck;
    };
    const Case cases[] = {
        {{5, 1, 2}, false}, // 5 fits the free 4-6 ring
        {{1, 2, 3}, true},  // their ring is full
        {{8, 10}, true},    // a full ring, and a level no ring holds
        {{}, true},         // no column offers a key
    };
    for (const Case& c : cases)
        EXPECT_EQ(Rules::NoMoveLeft(c.frontSlotLevels, rings), c.stuck)
            << ::testing::PrintToString(c.frontSlotLevels);
}

TEST(BoardRulesInputLock, TapsWaitWhileAKeyMergesTravelsOrSlides) {
    struct Case {
        std::set<std::string> running;
        bool locked;
    };
    const Case cases[] = {
        {{}, false},
        {{"Merging"}, true},
        {{"ItemTravel"}, true},
        {{"ColumnMove"}, true},
        // The shakes, a merged key's punch and the activation punch leave the taps on.
        {{"WrongMove", "PunchItem", "OnEnablePunch"}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            Rules::InputLocked([&](std::string_view id) { return c.running.count(std::string(id)) > 0; }),
            c.locked)
            << ::testing::PrintToString(c.running);
}

TEST(BoardRulesColumns, TheSendingSlotIsTheFirstHoldingAKeyTheFrontSlotIsSlotZero) {
    struct Case {
        std::vector<int> slots; // key levels, front first
        int sending;
        int frontSlotLevel;
    };
    const Case cases[] = {
        {{4, 2, 7}, 0, 4},
        {{kEmpty, 3, 2}, 1, kEmpty}, // a column whose slot 0 is empty: the two differ
        {{kEmpty, kEmpty, 5}, 2, kEmpty},
        {{kEmpty, kEmpty}, kNone, kEmpty},
        {{}, kNone, kEmpty},
    };
    for (const Case& c : cases) {
        const std::string what = ::testing::PrintToString(c.slots);
        EXPECT_EQ(Rules::SendingSlot(c.slots), c.sending) << what;
        EXPECT_EQ(Rules::FrontSlotLevel(c.slots), c.frontSlotLevel) << what;
    }
    EXPECT_EQ(Rules::kFrontSlot, 0);
}

} // namespace
} // namespace board_test
