// PlayerGrid: the columns of keys the player draws from, the pool of hidden keys, and the pipe.
//
//   StartSpawn(instant)      lays out the grid at once, or as a routine slot by slot (Light haptic
//                            and two frames per slot, then the game manager's stuck check); every
//                            key takes a random level
//   StartSpawnTutorial       the layout at once with every key at level 1
//   InsertItem(column)       sends the key of the column's sending slot to a ring, slides the
//                            others up ("ColumnMove"), and refills the slot left empty from the pool
//   PoolItem(item)           returns a key to the pool (first in, first out)
//   FrontSlotLevels          the level of each column's front-slot key, left to right
//   KeySent, FrontSlotKey    a column's key in its sending slot, in its front slot (BoardRules)
//
// A refill triggers the pipe's "Panner" and, 0.125 s later in real time, drops the oldest pooled
// key into the first empty slot of the column (the back one, unless the column is still being
// laid out); an empty pool makes a new key and tries again.
// Layout: C columns ("ColumnCount") at x = (i - (C - 1) / 2) * columnOffset, R slots ("RowCount")
// at y = ((R - 1) / 2 - j) * rowOffset; a key stands at its slot plus kKeyOffset.
#pragma once

#include "extension-library/Singletons/MonoSingleton.h"
#include "platform/core/Routine.h"

#include <glm/glm.hpp>
#include <vector>

namespace platform {
class Animator;
}

namespace Project::Scripts::Core {

class Column;
class Item;
class Level;
class Slot;

class PlayerGrid : public Extensions::MonoSingleton<PlayerGrid> {
public:
    // A key in a slot has its root at the slot's world position plus this.
    static inline const glm::vec3 kKeyOffset{0.0f, 5.2f, -0.25f};
    static constexpr int kPoolSize = 50;
    // How far the pipe stands lower for each row beyond two (Start; a bought row moves it so far).
    static constexpr float kPipeDropPerRow = -0.925f;

    platform::Ref<platform::Transform> inactiveParentObject; // parent of the pooled keys
    float columnOffset = 3;                                  // distance between columns
    float rowOffset = 3;                                     // distance between slots of a column
    std::vector<platform::Ref<Item>> activeItems;            // keys put into play, not pooled since
    std::vector<platform::Ref<Item>> inActiveItems;          // the pool, oldest first
    std::vector<platform::Ref<Column>> columns;              // left to right
    platform::Ref<platform::Animator> targetPipeObject;      // the pipe: "Panner" at each refill

    int totalCount() const { return static_cast<int>(activeItems.size() + inActiveItems.size()); }

    // Lowers the pipe for the row count and puts the pool 8 units above it.
    void Start() override;
    // A row was bought: the pipe moves, over a second, to where the next level's grid puts it for
    // one more row (whatever moves are still under way; the pool stays).
    void LowerPipeByOneRow();

    void StartSpawn(bool instant);
    void StartSpawnTutorial();
    void InsertItem(Column& column);
    void PoolItem(Item& item);
    // Valid until the next call (the list is reused, so that the stuck check allocates nothing).
    // Columns without a front-slot key are left out.
    const std::vector<int>& FrontSlotLevels() const;

    // The key a tap on the column sends (its sending slot's), or nullptr when it holds none.
    static Item* KeySent(const Column& column);
    // The key in the column's front slot (slot 0), or nullptr.
    static Item* FrontSlotKey(const Column& column);
    // A slot's key level as BoardRules' column functions take it (kEmpty: no key).
    static int SlotLevel(const platform::Ref<Slot>& slot);

    // True while the building routine has not laid out every slot yet.
    bool IsBuilding() const { return building_; }

private:
    enum class KeyLevel { Random, One };
    struct Layout {
        int columns = 0;
        int rows = 0;
    };
    Layout ReadLayout() const;
    Column& AddColumn(int i, const Layout& layout);
    void AddSlot(Column& column, int i, int j, const Layout& layout, KeyLevel level);
    // Room for what taps, refills and merges add, made at build: they then allocate nothing.
    void ReserveForPlay(const Layout& layout);
    void CreatePool();
    void BuildAtOnce(KeyLevel level);
    platform::Routine SpawnRoutine();
    platform::Routine RecallItemFromPool(platform::Ref<Column> column, platform::Ref<Level> level);

    bool building_ = false;
    glm::vec3 pipeBase_{0};                        // the pipe's local position before Start lowered it
    int pipeRows_ = 0;                             // the row count the pipe stands for
    mutable std::vector<int> frontLevels_;         // FrontSlotLevels' list
    std::vector<platform::Ref<Item>> slidingKeys_; // InsertItem's list of the keys that slide up
};

} // namespace Project::Scripts::Core
