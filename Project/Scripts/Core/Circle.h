// Circle: a key ring of N places around its centre, accepting keys whose level lies in its band.
//
//   HasPossibleSlots     a free place and minLevel <= level <= maxLevel
//   SortItem             takes a key into the order at the end given by insertToLeft, compacts,
//                        turns the keys to their places, then runs the neighbour check
//   RemoveItem           frees the key's place (a key leaving for another ring)
//   MergeMatchedItems    three equal neighbours: the middle one rises, the others go to the pool
//   ResortOnBeginning    turns restored keys to their places, then runs the neighbour check
//   IsNextItemForwarded  fades in the indicator of the end where the next key enters
//   CreateGridPointCircular  lays out the N places (the designer's tool; not called in play)
//
// Keys that entered at the front (isForward) stay packed from place 0 upwards, keys that entered
// at the back from place N - 1 downwards. Place N - 1 and place 0 are neighbours. At most one
// merge happens per neighbour check; after the merge's re-sort the check runs again, so merges
// chain. Every neighbour check ends with the game manager's stuck check.
// Invariant: currentItems[k] and spawningPositions[k].currentItem name the same key, or none.
#pragma once

#include "Project/Scripts/Core/Level.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/tween/Tween.h"

#include <glm/glm.hpp>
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
    void SortItem(Item& item, bool onStart);
    void RemoveItem(Item& item);
    void MergeMatchedItems(const std::vector<platform::Ref<Item>>& matchedItems);
    void ResortOnBeginning(bool onStart);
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
    void ResortAllItems();
    // Some ring of the level in play starts its band at this level.
    static bool IsLowestLevelOfARing(int itemLevel);
    glm::vec3 PlaceRotation(size_t place) const;
    // Notes a sequence whose completion runs the neighbour check; Arrived() forgets it.
    void AwaitCheck(platform::Tween sequence);
    void Arrived(platform::Tween sequence);

    std::vector<platform::Tween> pendingChecks_;
};

} // namespace Project::Scripts::Core
