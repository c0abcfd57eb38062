// Circle: a key ring of N places around its centre, accepting keys whose level lies in its band.
//
//   HasPossibleSlots     the ring takes a key of the level (BoardRules::Takes)
//   FirstTaking          ring choice over a level's rings (BoardRules::FirstRingTaking)
//   SortItem             takes a key into the order at the end given by insertToLeft, compacts,
//                        turns the keys to their places, then runs the neighbour check
//   RemoveItem           frees the key's place (a key leaving for another ring)
//   MergeMatchedItems    three equal neighbours: the middle one rises, the others go to the pool
//   ResortOnBeginning    turns restored keys to their places, then runs the neighbour check
//   IsNextItemForwarded  fades in the indicator of the end where the next key enters
//   CreateGridPointCircular  lays out the N places (the designer's tool; not called in play)
//
// Entry, packing and the triple test are BoardRules' (keys that entered at the front stay packed
// from place 0 upwards, those that entered at the back from place N - 1 downwards; place N - 1 and
// place 0 are neighbours); the ring applies them to its keys. At most one merge happens per
// neighbour check; after the merge's re-sort the check runs again, so merges chain. Every
// neighbour check ends with the game manager's stuck check.
// Invariant: currentItems[k] and spawningPositions[k].currentItem name the same key, or none.
#pragma once

#include "Project/Scripts/Core/BoardRules.h"
#include "Project/Scripts/Core/Level.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/tween/Tween.h"

#include <glm/glm.hpp>
#include <optional>
#include <span>
#include <vector>

namespace Project::Scripts::Core {

class Item;

class Circle : public platform::Behaviour<Circle> {
public:
    // One place of the ring.
    struct TargetPosition {
        int idx = 0;                     // place number, counted from 1
        glm::vec3 rotation{0};           // Euler degrees of a key's root at this place
        platform::Ref<Item> currentItem; // the key at this place, or empty
        TargetPosition() = default;
        TargetPosition(int index, glm::vec3 euler, platform::Ref<Item> item)
            : idx(index), rotation(euler), currentItem(item) {}
    };

    platform::Ref<platform::Transform> meshTransform; // the visible mesh; moved by the level start
    int minLevel = 1;                                 // lowest key level accepted
    int maxLevel = 1;                                 // highest key level accepted
    int possibleElementCount = 0;                     // N, the number of places
    std::vector<TargetPosition> spawningPositions;    // the N places (designer data)
    std::vector<platform::Ref<Item>> currentItems;    // the order: entry k is the key at place k
    std::vector<platform::Ref<Item>> neighbors;       // scratch list of the neighbour check
    IndicatorList itemSlots = std::make_shared<std::vector<platform::Ref<platform::GameObject>>>();
    bool insertToLeft = true; // the next key enters at the front

    // The order starts as N empty entries.
    void Start() override;

    bool HasPossibleSlots(int itemLevel) const;
    // The ring as ring choice sees it: its band, and whether a place is free.
    BoardRules::Band LevelBand() const { return {minLevel, maxLevel}; }
    BoardRules::RingOpening Opening() const;
    // A ring of a level's list as BoardRules' ring functions take it (none for a ring that is gone).
    static std::optional<BoardRules::RingOpening> OpeningOf(const platform::Ref<Circle>& ring);
    // The ring a key of `level` goes to, the first of `rings` that takes it; nullptr when none does.
    static Circle* FirstTaking(const std::vector<platform::Ref<Circle>>& rings, int level);
    // The first of `rings` whose band holds `level`, free place or not; nullptr when none does.
    static Circle* FirstHolding(const std::vector<platform::Ref<Circle>>& rings, int level);
    // The order as plain data (the level and entry end of the key at each place). Valid until the
    // next call on this ring.
    std::span<const BoardRules::Place> Places() const;
    void SortItem(Item& item, bool onStart);
    void RemoveItem(Item& item);
    void MergeMatchedItems(const std::vector<platform::Ref<Item>>& matchedItems);
    void ResortOnBeginning();
    void IsNextItemForwarded();
    void CreateGridPointCircular();

    // Index of the key's place in the order, or -1.
    int PlaceOf(const Item& item) const;
    // Every place holds a key (and the ring has places).
    bool IsFull() const;
    // A neighbour check of this ring is still to come: a sequence that ends in one is playing.
    bool CheckPending() const;

private:
    void CheckNeighbors(bool onstart);
    void SortCurrentItemList();
    // Turns every key to its place, then runs the neighbour check; after a merge, as part of it
    // (the merge's tween id, a Medium haptic).
    void ResortAllItems(bool afterMerge);
    // Some ring of the level in play starts its band at this level.
    static bool IsLowestLevelOfARing(int itemLevel);
    glm::vec3 PlaceRotation(size_t place) const;
    // Notes a sequence whose completion runs the neighbour check; Arrived() forgets it.
    void AwaitCheck(platform::Tween sequence);
    void Arrived(platform::Tween sequence);

    // Applies an arrangement BoardRules wrote (PackingOrder, EntryOrder) to the order and the places.
    void Arrange(std::span<const int> from, platform::Ref<Item> entered);

    std::vector<platform::Tween> pendingChecks_;
    // Reused lists of Places() and Arrange(): a key coming or going allocates nothing.
    mutable std::vector<BoardRules::Place> places_;
    std::vector<int> arrangement_;
    std::vector<platform::Ref<Item>> previousOrder_;
};

} // namespace Project::Scripts::Core
