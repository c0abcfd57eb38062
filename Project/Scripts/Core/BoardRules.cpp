#include "Project/Scripts/Core/BoardRules.h"

#include <algorithm>

namespace Project::Scripts::Core::BoardRules {

namespace {

bool HoldsKey(const Place& place) {
    return place.level != kEmpty;
}

// Packs into `from` (of at least n entries), with the entering key first among the front keys or
// last among the back keys when `entering` says at which end it comes.
void Packed(std::span<const Place> places, std::optional<bool> entering, std::span<int> from) {
    const size_t n = std::min(places.size(), from.size());
    std::fill(from.begin(), from.end(), kNone);
    size_t low = 0;
    if (entering && *entering && low < n) from[low++] = kEntered;
    for (size_t k = 0; k < n; ++k)
        if (HoldsKey(places[k]) && places[k].forward && low < n) from[low++] = static_cast<int>(k);
    size_t high = n;
    if (entering && !*entering && high > low) from[--high] = kEntered;
    for (size_t k = n; k-- > 0;)
        if (HoldsKey(places[k]) && !places[k].forward && high > low) from[--high] = static_cast<int>(k);
}

} // namespace

void PackingOrder(std::span<const Place> places, std::span<int> from) {
    Packed(places, std::nullopt, from);
}

bool EntryOrder(std::span<const Place> places, bool atFront, std::span<int> from) {
    if (!HasFreePlace(places)) return false;
    Packed(places, atFront, from);
    return true;
}

int Enter(std::vector<Place>& places, bool atFront, int level) {
    std::vector<int> from(places.size());
    if (!EntryOrder(places, atFront, from)) return kNone;
    std::vector<Place> scratch;
    Rearrange(places, from, Place{level, atFront}, Place{}, scratch);
    const auto at = std::find(from.begin(), from.end(), kEntered);
    return at == from.end() ? kNone : static_cast<int>(at - from.begin());
}

bool HasFreePlace(std::span<const Place> places) {
    return std::any_of(places.begin(), places.end(), [](const Place& p) { return !HoldsKey(p); });
}

bool FrontBeforeBack(std::span<const Place> places) {
    bool backSeen = false;
    for (const Place& place : places) {
        if (!HoldsKey(place)) continue;
        if (place.forward && backSeen) return false;
        backSeen = backSeen || !place.forward;
    }
    return true;
}

bool IsPacked(std::span<const Place> places) {
    const size_t n = places.size();
    size_t k = 0;
    while (k < n && HoldsKey(places[k]) && places[k].forward)
        ++k;
    while (k < n && !HoldsKey(places[k]))
        ++k;
    while (k < n && HoldsKey(places[k]) && !places[k].forward)
        ++k;
    return k == n;
}

std::optional<Triple> FindTriple(std::span<const Place> places) {
    const size_t n = places.size();
    // Three places are needed: a smaller ring would count one key twice.
    if (n < 3) return std::nullopt;
    for (size_t i = 0; i < n; ++i) {
        const Triple run{i, (i + 1) % n, (i + 2) % n};
        const int level = places[run.first].level;
        if (level != kEmpty && places[run.middle].level == level && places[run.last].level == level)
            return run;
    }
    return std::nullopt;
}

} // namespace Project::Scripts::Core::BoardRules
