// BoardRules: the rules of the board, each in one place, as pure functions over plain data (levels,
// bands, places, flags). No scene objects, no preferences, no log: the rings, the grid, the input,
// the stuck check, the autoplayer, the benchmark's player and the debug hooks read their objects
// into these values and ask here.
//
//   ring choice   a ring takes a key when it has a free place and its band holds the key's level;
//                 a key goes to the first ring, in the level's order, that takes it (FirstRingTaking);
//                 a wrong move shakes the first ring whose band holds the level, and a key in the
//                 grid shows the colour of the first ring whose band reaches up to its level
//   entry end     a key enters its ring at the end the ring names; the next one enters at the other
//   packing       keys that entered at the front keep their order from place 0 up, keys that
//                 entered at the back keep theirs and end at place N - 1; an entering key leads the
//                 front keys or ends the back keys (PackingOrder, EntryOrder, Enter)
//   triple        three neighbouring places (N - 1 and 0 are neighbours; rings of fewer than three
//                 places have none) holding keys of one level, the first such run counted from
//                 place 0; the middle key is the merged one and stays, the other two leave
//   promotion     a merged key rises by one level; a key above its ring's band goes on to the ring
//                 that takes it
//   stuck test    judged only while the level goes on, the grid is laid out and no ring's
//                 neighbour check is still to come; stuck when no front-slot key fits any ring
//   input lock    taps wait while a key squeezes or merges, travels to a ring, or slides in its
//                 column (the tweens named in kInputLockTweens)
//   columns       two slots of a column have names of their own: the sending slot, the first slot
//                 (front first) that holds a key, whose key a tap sends; and the front slot, slot 0,
//                 whose key the stuck test, the wrong-move shake, the autoplayer and the column
//                 locator go by. They differ only while a column has no key in slot 0.
//
// Functions over a level's rings take the rings in the level's order and a projection that turns
// one ring into a std::optional<RingOpening> (empty: a ring that is gone, which takes nothing).
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace Project::Scripts::Core::BoardRules {

// The level of a place or slot without a key: below every level a key can have.
inline constexpr int kEmpty = std::numeric_limits<int>::min();
// No such index: no ring takes the level, no slot holds a key, no free place.
inline constexpr int kNone = -1;

// The levels a ring accepts, both ends included.
struct Band {
    int minLevel = 1;
    int maxLevel = 1;
};

// What ring choice needs to know of a ring.
struct RingOpening {
    Band band;
    bool hasFreePlace = false;
};

// One place of a ring: the level of its key (kEmpty: none) and the end that key entered at.
struct Place {
    int level = kEmpty;
    bool forward = false; // entered at the front end
};

// Ring choice -----------------------------------------------------------------------------------

// The band holds the level.
constexpr bool Holds(Band band, int level) {
    return band.minLevel <= level && level <= band.maxLevel;
}
// The ring takes a key of the level: a free place, and the level in its band.
constexpr bool Takes(const RingOpening& ring, int level) {
    return ring.hasFreePlace && Holds(ring.band, level);
}
// The level is the lowest of the band (a key reaching it is the first of its ring's band).
constexpr bool StartsBand(Band band, int level) {
    return band.minLevel == level;
}
// The band reaches up to the level (the colour of a key in the grid is that of the first ring whose
// band reaches its level).
constexpr bool Reaches(Band band, int level) {
    return band.maxLevel >= level;
}

// The default projection: the rings are given as RingOpening values already.
struct AsOpening {
    std::optional<RingOpening> operator()(const RingOpening& ring) const { return ring; }
};

// The position of the first ring, in order, whose opening satisfies `rule`; kNone when none does.
template <class Rings, class OpeningOf, class Rule>
int FirstRingWhere(const Rings& rings, OpeningOf openingOf, Rule rule) {
    int position = 0;
    for (const auto& ring : rings) {
        if (const std::optional<RingOpening> opening = openingOf(ring); opening && rule(*opening))
            return position;
        ++position;
    }
    return kNone;
}
// Ring choice: the position of the ring a key of `level` goes to, or kNone when no ring takes it.
template <class Rings, class OpeningOf = AsOpening>
int FirstRingTaking(const Rings& rings, int level, OpeningOf openingOf = {}) {
    return FirstRingWhere(rings, openingOf, [level](const RingOpening& r) { return Takes(r, level); });
}
// The first ring whose band holds `level`, free place or not (the ring a wrong move shakes).
template <class Rings, class OpeningOf = AsOpening>
int FirstRingHolding(const Rings& rings, int level, OpeningOf openingOf = {}) {
    return FirstRingWhere(rings, openingOf, [level](const RingOpening& r) { return Holds(r.band, level); });
}
// The first ring whose band reaches up to `level` (the colour of a key in the grid).
template <class Rings, class OpeningOf = AsOpening>
int FirstRingReaching(const Rings& rings, int level, OpeningOf openingOf = {}) {
    return FirstRingWhere(rings, openingOf, [level](const RingOpening& r) { return Reaches(r.band, level); });
}
// Some ring's band starts at `level` (a merge to such a level plays no merge sound).
template <class Rings, class OpeningOf = AsOpening>
bool SomeBandStartsAt(const Rings& rings, int level, OpeningOf openingOf = {}) {
    return FirstRingWhere(rings, openingOf,
                          [level](const RingOpening& r) { return StartsBand(r.band, level); }) != kNone;
}

// Entry end and packing --------------------------------------------------------------------------

// The end the next key enters at, after one entered at the front (true) or the back.
constexpr bool NextEntryAtFront(bool enteredAtFront) {
    return !enteredAtFront;
}

// In an order that EntryOrder writes, the entering key.
inline constexpr int kEntered = -2;

// Packing: writes to `from[k]` which place of `places` holds the key that stands at place k once
// the ring is packed (kNone: the place is empty). `from` has the size of `places`.
void PackingOrder(std::span<const Place> places, std::span<int> from);
// Entry and packing: as PackingOrder, after a key enters at the front end (`atFront`) or the back
// end; `from[k]` is kEntered where the entering key stands. False, and `from` unchanged, when no
// place is free.
bool EntryOrder(std::span<const Place> places, bool atFront, std::span<int> from);
// Puts `order` in the arrangement `from` describes (as PackingOrder or EntryOrder wrote it):
// `entered` stands where kEntered is, `empty` where kNone is. `scratch` keeps the old order.
template <class T>
void Rearrange(std::vector<T>& order, std::span<const int> from, const T& entered, const T& empty,
               std::vector<T>& scratch) {
    scratch.assign(order.begin(), order.end());
    for (size_t k = 0; k < order.size() && k < from.size(); ++k) {
        const int source = from[k];
        if (source == kEntered)
            order[k] = entered;
        else if (source >= 0 && static_cast<size_t>(source) < scratch.size())
            order[k] = scratch[static_cast<size_t>(source)];
        else
            order[k] = empty;
    }
}
// A key of `level` enters at the front end (`atFront`) or the back end and the ring packs; returns
// the key's place, or kNone (places unchanged) when no place is free.
int Enter(std::vector<Place>& places, bool atFront, int level);
// Some place is free.
bool HasFreePlace(std::span<const Place> places);
// No key that entered at the front stands after one that entered at the back.
bool FrontBeforeBack(std::span<const Place> places);
// The ring is packed: its front keys from place 0 up, a run of free places, its back keys to N - 1.
bool IsPacked(std::span<const Place> places);

// Triple and the merged key ----------------------------------------------------------------------

// Three neighbouring places, in ring order; `middle` holds the merged key, which rises and stays.
struct Triple {
    size_t first = 0;
    size_t middle = 0;
    size_t last = 0;
};
// The first triple of the ring, counted from place 0 (across the wrap too), or none.
std::optional<Triple> FindTriple(std::span<const Place> places);

// Promotion --------------------------------------------------------------------------------------

// The level of a merged key.
constexpr int Promoted(int level) {
    return level + 1;
}
// A key of the level has outgrown the band: it goes on to the ring that takes it.
constexpr bool Outgrows(Band band, int level) {
    return level > band.maxLevel;
}

// Stuck test ------------------------------------------------------------------------------------

// What decides whether the stuck test may judge now.
struct StuckTestState {
    bool levelEnded = false;       // won or stuck already: a level ends once
    bool gridBuilding = false;     // columns still to come may hold moves; the last slot judges
    bool ringCheckPending = false; // a ring's neighbour check is still to come; a merge there may free
                                   // a place, and that check judges
};
constexpr bool StuckTestDue(const StuckTestState& state) {
    return !state.levelEnded && !state.gridBuilding && !state.ringCheckPending;
}
// No front-slot level fits any ring: the level is stuck (when the test is due).
template <class Rings, class OpeningOf = AsOpening>
bool NoMoveLeft(std::span<const int> frontSlotLevels, const Rings& rings, OpeningOf openingOf = {}) {
    for (const int level : frontSlotLevels)
        if (FirstRingTaking(rings, level, openingOf) != kNone) return false;
    return true;
}

// Input lock ------------------------------------------------------------------------------------

// Tween ids the board's timing goes by.
inline constexpr std::string_view kMergingTween = "Merging";       // a key's squeeze, a merge, its re-sort
inline constexpr std::string_view kTravelTween = "ItemTravel";     // a key's journey to its ring
inline constexpr std::string_view kColumnMoveTween = "ColumnMove"; // keys sliding up, a refill's drop
inline constexpr std::array<std::string_view, 3> kInputLockTweens{kMergingTween, kTravelTween,
                                                                  kColumnMoveTween};
// Taps wait: `running(id)` says whether a tween of that id runs, for the ids of kInputLockTweens.
template <class Running> bool InputLocked(Running running) {
    for (const std::string_view id : kInputLockTweens)
        if (running(id)) return true;
    return false;
}

// Columns ---------------------------------------------------------------------------------------

// The front slot of a column (slot 0).
inline constexpr int kFrontSlot = 0;
// The sending slot: the first slot, front first, whose level is not kEmpty; kNone when the column
// holds no key. `levelOf(slot)` gives a slot's key level (kEmpty: no key).
template <class Slots, class LevelOf = std::identity>
int SendingSlot(const Slots& slots, LevelOf levelOf = {}) {
    int position = 0;
    for (const auto& slot : slots) {
        if (levelOf(slot) != kEmpty) return position;
        ++position;
    }
    return kNone;
}
// The level of the front slot's key; kEmpty when the column has no slot or that slot no key.
template <class Slots, class LevelOf = std::identity>
int FrontSlotLevel(const Slots& slots, LevelOf levelOf = {}) {
    return std::empty(slots) ? kEmpty : levelOf(*std::begin(slots));
}

} // namespace Project::Scripts::Core::BoardRules
