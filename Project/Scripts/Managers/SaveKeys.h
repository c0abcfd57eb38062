// SaveKeys: every key the game keeps in the preference store, each with its stored name, its kind
// of value and its default, and the named steps of the tutorial. Every read and write of saved
// progress and of the player's switches goes through these records: a misspelt key or a value of
// the wrong type is a compile error, not a silent default (which for a player is lost progress).
// The stored names are those of every earlier build: a player's file keeps its meaning.
//
//   record            stored name              kind     default
//   kCurrency         "Currency"               Number   0
//   kLevel            "Level"                  Number   0 (the levels won; the one in play is 1 more)
//   kPlayedLevelCount "PlayedLevelCount"       Number   0
//   kRowLevel         "RowLevel"               Number   1
//   kColumnLevel      "ColumnLevel"            Number   1
//   kItemUpgrade      "PersistItemUpgrade"     Number   0
//   kRowCount         "RowCount"               Number   given by the reader (the designer data's)
//   kColumnCount      "ColumnCount"            Number   given by the reader (the designer data's)
//   kTutorial         "Tutorial"               Step     TutorialStep::None
//   kSounds           "Sounds"                 Switch   on
//   kVibrations       "Vibrations"             Switch   on
//   kReducedMotion    "ReducedMotion"          Switch   given by the reader (off unless the front end says)
//   kColourSafeKeys   "ColourSafeKeys"         Switch   off
//   kBatterySaver     "BatterySaver"           Switch   off
//   Ring(i).values    "Circle{i}Values"        Numbers  empty (place by place: the key's level, -1 empty)
//   Ring(i).forward   "Circle{i}ValuesForward" Flags    empty (place by place: the key's isForward)
//   Ring(i).last      "Circle{i}LastValue"     Flag     true for ring 0, else false (its insertToLeft)
//
// The kinds (what a stored value of another type reads as is each kind's, as it always was):
//   Number   an integer; absent, or a text, reads as the default
//   Step     a TutorialStep stored as its number; likewise
//   Switch   1 or 0; any number but 0 reads as on; absent, or a text, reads as the default
//   Flag     1 or 0; reads as true only when exactly 1; absent reads as the default, a text as false
//   Numbers  the integer-array encoding of PlayerPrefs; absent or corrupt reads as empty
//   Flags    the boolean-array encoding of PlayerPrefs; likewise
//
// The clamped reads of progress against the designer data are StoredProgress's, on these records.
#pragma once

#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/PrefsStore.h"

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace Project::Scripts::Managers {

// How far the player has come through the three hints, named for what the player has done.
enum class TutorialStep : int32_t {
    None = 0,            // nothing yet: the first level teaches the tap (the hand, the first hint,
                         // every key at level 1)
    Merged = 1,          // made a first merge; the level-won panel shows the second hint
    RewardCollected = 2, // collected a reward; the upgrade panel shows the third hint
    UpgradesPassed = 3,  // bought an upgrade or pressed NEXT LEVEL: the tutorial is over
};
inline constexpr TutorialStep kLastTutorialStep = TutorialStep::UpgradesPassed;

namespace SaveKeys {

// The kinds of stored value (see above); Value is what a caller reads and writes.
struct Number {
    using Value = int32_t;
};
struct Step {
    using Value = TutorialStep;
};
struct Switch {
    using Value = bool;
};
struct Flag {
    using Value = bool;
};
struct Numbers {
    using Value = std::vector<int32_t>;
};
struct Flags {
    using Value = std::vector<bool>;
};

// A key with its default.
template <class Kind> struct Key {
    std::string_view name;
    typename Kind::Value defaultValue;
};
// A key whose default is not fixed here: each read gives it (the designer data, the front end).
template <class Kind> struct GivenDefaultKey { std::string_view name; };
// A key of an array; absent, it reads as empty.
template <class Kind> struct ListKey { std::string_view name; };

inline constexpr Key<Number> kCurrency{"Currency", 0};
inline constexpr Key<Number> kLevel{"Level", 0};
inline constexpr Key<Number> kPlayedLevelCount{"PlayedLevelCount", 0};
inline constexpr Key<Number> kRowLevel{"RowLevel", 1};
inline constexpr Key<Number> kColumnLevel{"ColumnLevel", 1};
inline constexpr Key<Number> kItemUpgrade{"PersistItemUpgrade", 0};
inline constexpr GivenDefaultKey<Number> kRowCount{"RowCount"};
inline constexpr GivenDefaultKey<Number> kColumnCount{"ColumnCount"};
inline constexpr Key<Step> kTutorial{"Tutorial", TutorialStep::None};
inline constexpr Key<Switch> kSounds{"Sounds", true};
inline constexpr Key<Switch> kVibrations{"Vibrations", true};
inline constexpr GivenDefaultKey<Switch> kReducedMotion{"ReducedMotion"};
inline constexpr Key<Switch> kColourSafeKeys{"ColourSafeKeys", false};
inline constexpr Key<Switch> kBatterySaver{"BatterySaver", false};

// The player's switches: not progress, so erasing progress keeps them (KeepSwitchesEraseRest).
inline constexpr std::array<std::string_view, 5> kSwitchNames{
    kSounds.name, kVibrations.name, kReducedMotion.name, kColourSafeKeys.name, kBatterySaver.name};

// The three keys of ring i (its index in the level's rings). A ring with no key has none of them.
struct RingKeys {
    ListKey<Numbers> values;
    ListKey<Flags> forward;
    Key<Flag> last;
};
// Named once per index for the program (a save builds no names); the reference stays valid.
const RingKeys& Ring(size_t index);

// The store's calls behind the typed ones, one per kind.
namespace detail {
inline int32_t Read(Number, std::string_view name, int32_t defaultValue) {
    return platform::PlayerPrefs::GetInt(name, defaultValue);
}
inline TutorialStep Read(Step, std::string_view name, TutorialStep defaultValue) {
    return static_cast<TutorialStep>(platform::PlayerPrefs::GetInt(name, static_cast<int32_t>(defaultValue)));
}
inline bool Read(Switch, std::string_view name, bool defaultValue) {
    return platform::PlayerPrefs::GetInt(name, defaultValue ? 1 : 0) != 0;
}
inline bool Read(Flag, std::string_view name, bool defaultValue) {
    return platform::PlayerPrefs::GetBool(name, defaultValue);
}
inline void Write(Number, std::string_view name, int32_t value) {
    platform::PlayerPrefs::SetInt(name, value);
}
inline void Write(Step, std::string_view name, TutorialStep value) {
    platform::PlayerPrefs::SetInt(name, static_cast<int32_t>(value));
}
inline void Write(Switch, std::string_view name, bool value) {
    platform::PlayerPrefs::SetInt(name, value ? 1 : 0);
}
inline void Write(Flag, std::string_view name, bool value) {
    platform::PlayerPrefs::SetBool(name, value);
}
} // namespace detail

template <class Kind> typename Kind::Value Get(const Key<Kind>& key) {
    return detail::Read(Kind{}, key.name, key.defaultValue);
}
template <class Kind, class V>
requires std::same_as<V, typename Kind::Value>
typename Kind::Value Get(const GivenDefaultKey<Kind>& key, V defaultValue) {
    return detail::Read(Kind{}, key.name, defaultValue);
}
std::vector<int32_t> Get(const ListKey<Numbers>& key);
std::vector<bool> Get(const ListKey<Flags>& key);

// The value must be of the key's own type: no conversion from another (a bool to a Number, a
// number to a Switch or a Step).
template <class Kind, class V>
requires std::same_as<V, typename Kind::Value>
void Set(const Key<Kind>& key, V value) {
    detail::Write(Kind{}, key.name, value);
}
template <class Kind, class V>
requires std::same_as<V, typename Kind::Value>
void Set(const GivenDefaultKey<Kind>& key, V value) {
    detail::Write(Kind{}, key.name, value);
}
void Set(const ListKey<Numbers>& key, std::span<const int32_t> values);
void Set(const ListKey<Flags>& key, std::span<const bool> values);

// One of the three kinds of record above.
template <class T> inline constexpr bool kIsKey = false;
template <class Kind> inline constexpr bool kIsKey<Key<Kind>> = true;
template <class Kind> inline constexpr bool kIsKey<GivenDefaultKey<Kind>> = true;
template <class Kind> inline constexpr bool kIsKey<ListKey<Kind>> = true;
template <class K>
concept AnyKey = kIsKey<K>;

template <AnyKey K> bool Has(const K& key) {
    return platform::PlayerPrefs::HasKey(key.name);
}
template <AnyKey K> void Delete(const K& key) {
    platform::PlayerPrefs::DeleteKey(key.name);
}
// The value as stored, of whatever type, for readers that check it (StoredProgress).
template <AnyKey K> std::optional<platform::PrefValue> Stored(const K& key) {
    return platform::PlayerPrefs::Store().Get(key.name);
}

// Erases the whole store but the player's switches, which keep what they hold (an absent one
// stays absent, so that a default given by the front end still applies). One commit.
void KeepSwitchesEraseRest();

} // namespace SaveKeys

} // namespace Project::Scripts::Managers
