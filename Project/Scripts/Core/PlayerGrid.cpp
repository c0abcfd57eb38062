/*
 * Builds the player's columns of keys and keeps them filled as keys are sent off. Building at once
 * and building as a routine take the same steps: read the layout, reserve room, add columns and
 * slots, then fill the pool. From then on InsertItem takes a key out of its slot and closes the
 * gap, RecallItemFromPool puts a pooled key into the slot left over, and PoolItem takes back a key
 * that has left play. A slot's myItem tells whether the slot is free, and the two item lists
 * follow each key between play and pool.
 */
#include "Project/Scripts/Core/PlayerGrid.h"

#include "Project/Scripts/Core/BoardRules.h"
#include "Project/Scripts/Core/Column.h"
#include "Project/Scripts/Core/Item.h"
#include "Project/Scripts/Core/Level.h"
#include "Project/Scripts/Core/Slot.h"
#include "Project/Scripts/Managers/FeedbackController.h"
#include "Project/Scripts/Managers/GameManager.h"
#include "Project/Scripts/Managers/StoredProgress.h"
#include "extension-library/Singletons/TransformExtensions.h"
#include "platform/animation/Animator.h"
#include "platform/core/Scene.h"
#include "platform/haptics/Haptics.h"
#include "platform/tween/Tween.h"

#include <algorithm>
#include <string>

namespace Project::Scripts::Core {

using Managers::GameManager;
using platform::Ref;
namespace Tweens = platform::Tweens;

namespace {
constexpr float kPoolAbovePipe = 8.0f;
constexpr float kRefillDelay = 0.125f; // real time, whatever the time scale
constexpr float kRefillDropTime = 0.25f;
const glm::vec3 kGridBoxScale{1.7f};
} // namespace

PlayerGrid::Layout PlayerGrid::ReadLayout() const {
    const GameManager& game = *GameManager::Instance();
    return {Managers::StoredProgress::ColumnCount(game.defaultColumnCount),
            Managers::StoredProgress::RowCount(game.defaultRowCount)};
}

// The pipe's unlowered position is kept first, because LowerPipeByOneRow measures from it and not
// from where the pipe stands.
void PlayerGrid::Start() {
    const int rows = Managers::StoredProgress::RowCount(GameManager::Instance()->defaultRowCount);
    if (platform::Animator* pipe = targetPipeObject.Get()) {
        platform::Transform& t = pipe->transform();
        pipeBase_ = t.GetLocalPosition();
        pipeRows_ = rows;
        // Two rows leave the pipe where it is; five rows lower it by 3 * 0.925 = 2.775.
        t.SetLocalPosition(t.GetLocalPosition() +
                           glm::vec3(0, static_cast<float>(rows - 2) * kPipeDropPerRow, 0));
        // Read after the pipe has been lowered, so the pool stands above the pipe's final place
        // for this row count.
        if (platform::Transform* pool = inactiveParentObject.Get())
            pool->SetPosition(t.GetPosition() + glm::vec3(0, kPoolAbovePipe, 0));
    }
}

void PlayerGrid::LowerPipeByOneRow() {
    platform::Animator* pipe = targetPipeObject.Get();
    if (!pipe) return;
    ++pipeRows_;
    platform::Transform& t = pipe->transform();
    // To a place, not by a step: moves started a moment apart would each step from a point of
    // the other's way.
    Tweens::Kill(&t);
    Tweens::LocalMove(t, pipeBase_ + glm::vec3(0, static_cast<float>(pipeRows_ - 2) * kPipeDropPerRow, 0),
                      1.0f);
}

Column& PlayerGrid::AddColumn(int i, const Layout& layout) {
    platform::GameObject& object = platform::GameObject::Create("Column" + std::to_string(i + 1));
    object.transform().SetParent(&transform(), false);
    // Centres the columns on the grid: four columns 3 apart stand at -4.5, -1.5, 1.5 and 4.5.
    const float x = (static_cast<float>(i) - static_cast<float>(layout.columns - 1) / 2.0f) * columnOffset;
    object.transform().SetLocalPosition(glm::vec3(x, 0, 0));
    Column& column = object.AddComponent<Column>();
    columns.emplace_back(column);
    return column;
}

void PlayerGrid::AddSlot(Column& column, int i, int j, const Layout& layout, KeyLevel level) {
    GameManager& game = *GameManager::Instance();
    const Slot* prefab = game.slotPrefab.Get();
    if (!prefab) return;
    platform::Transform& templateTransform = prefab->transform();
    Slot& slot = platform::Scene::Current().Instantiate(
        *prefab, &column.transform(), templateTransform.GetPosition(), templateTransform.GetRotation());
    slot.gameObject().SetName("Column" + std::to_string(i + 1) + " Slot" + std::to_string(j + 1));
    // Slot 0, the front one, gets the highest y: three rows 3 apart stand at 3, 0 and -3.
    const float y = (static_cast<float>(layout.rows - 1) / 2.0f - static_cast<float>(j)) * rowOffset;
    slot.transform().SetLocalPosition(glm::vec3(0, y, 0));
    // Its socket, its key, and the key sliding in while the one sent is still squeezing.
    slot.transform().ReserveChildren(static_cast<size_t>(slot.transform().GetChildCount()) + 2);

    // The key is placed in world space from the slot's position, so the slot must already stand at
    // its own place.
    Item& key = game.GenerateNewItem(&slot.transform(), slot.transform().GetPosition() + kKeyOffset);
    slot.myItem = key;
    if (level == KeyLevel::One)
        key.UpdateLevel(1);
    else
        key.UpdateLevel(false);
    activeItems.emplace_back(key);
    // Slots are appended in the order of j, which makes a slot's index in mySlots its distance
    // from the front.
    column.mySlots.emplace_back(slot);
}

void PlayerGrid::ReserveForPlay(const Layout& layout) {
    // A negative count would turn into a huge size when cast, so it is raised to 0 first. Four
    // columns of three rows reserve 12 + 50 = 62 keys in each list, enough for all of them to be
    // in play or pooled at once.
    const auto columnCount = static_cast<size_t>(std::max(layout.columns, 0));
    const auto rowCount = static_cast<size_t>(std::max(layout.rows, 0));
    const size_t keys = columnCount * rowCount + kPoolSize;
    frontLevels_.reserve(columnCount);
    slidingKeys_.reserve(rowCount);
    activeItems.reserve(keys);
    inActiveItems.reserve(keys);
    if (platform::Transform* pool = inactiveParentObject.Get())
        pool->ReserveChildren(static_cast<size_t>(pool->GetChildCount()) + keys);
}

// New keys enter through PoolItem like returning ones, so they get the same parent, list entry and
// Reset. Without a pool parent no pool is made.
void PlayerGrid::CreatePool() {
    platform::Transform* pool = inactiveParentObject.Get();
    if (!pool) return;
    for (int k = 0; k < kPoolSize; ++k)
        PoolItem(GameManager::Instance()->GenerateNewItem(pool, pool->GetPosition() + kKeyOffset));
}

void PlayerGrid::BuildAtOnce(KeyLevel level) {
    const Layout layout = ReadLayout();
    ReserveForPlay(layout);
    for (int i = 0; i < layout.columns; ++i) {
        Column& column = AddColumn(i, layout);
        for (int j = 0; j < layout.rows; ++j)
            AddSlot(column, i, j, layout, level);
    }
    CreatePool();
}

void PlayerGrid::StartSpawn(bool instant) {
    if (instant)
        BuildAtOnce(KeyLevel::Random);
    else
        StartCoroutine(SpawnRoutine());
}

void PlayerGrid::StartSpawnTutorial() {
    BuildAtOnce(KeyLevel::One);
}

platform::Routine PlayerGrid::SpawnRoutine() {
    building_ = true;
    const Layout layout = ReadLayout();
    ReserveForPlay(layout);
    for (int i = 0; i < layout.columns; ++i) {
        Column& column = AddColumn(i, layout);
        for (int j = 0; j < layout.rows; ++j) {
            AddSlot(column, i, j, layout, KeyLevel::Random);
            platform::Haptics::Play(platform::HapticType::Light);
            // No wait follows the last slot, so the pool is filled and the level judged without
            // further delay: 12 slots wait 11 times, 22 frames in all.
            const bool last = i == layout.columns - 1 && j == layout.rows - 1;
            if (!last) co_await platform::WaitFrames{2};
        }
    }
    CreatePool();
    // Cleared once the slots and the pool are there, and before the check below, which would
    // otherwise still find the grid being built.
    building_ = false;
    // The checks that came while the grid was being laid out let the level be; judge it now, as
    // the last slot may have left no move (a restored board whose rings take no front key).
    GameManager::Instance()->CheckStuck();
}

// A missing slot and a slot without a key both count as kEmpty, so the column rules need no null
// checks of their own.
int PlayerGrid::SlotLevel(const Ref<Slot>& slot) {
    const Slot* s = slot.Get();
    const Item* key = s ? s->myItem.Get() : nullptr;
    return key ? key->currentLevel : BoardRules::kEmpty;
}

// Asks the same rule as InsertItem, so the key reported here is the one a tap would send as long
// as the column has not changed in between.
Item* PlayerGrid::KeySent(const Column& column) {
    const int at = BoardRules::SendingSlot(column.mySlots, SlotLevel);
    return at == BoardRules::kNone ? nullptr : column.mySlots[static_cast<size_t>(at)]->myItem.Get();
}

// Looks at slot 0 alone and does not search further back, whereas KeySent leaves the choice of
// slot to BoardRules.
Item* PlayerGrid::FrontSlotKey(const Column& column) {
    if (column.mySlots.empty()) return nullptr;
    const Slot* front = column.mySlots[BoardRules::kFrontSlot].Get();
    return front ? front->myItem.Get() : nullptr;
}

// Sends one key and packs the rest toward the front in their old order. With keys A, B, C and A
// sent, B goes to slot 0, C to slot 1, and slot 2 is left for the refill.
void PlayerGrid::InsertItem(Column& column) {
    const int at = BoardRules::SendingSlot(column.mySlots, SlotLevel);
    if (at == BoardRules::kNone) return; // a column with no key sends nothing
    Slot& sending = *column.mySlots[static_cast<size_t>(at)];
    Item& sent = *sending.myItem;
    // The slot is emptied before the others are gathered; otherwise the sent key would be picked
    // up again as one that slides.
    sending.myItem = nullptr;
    sent.InsertItem(false);

    std::vector<Ref<Item>>& remaining = slidingKeys_;
    remaining.clear();
    // Every slot is cleared before any is filled, so no key can end up in two slots after the
    // shift.
    for (const Ref<Slot>& slot : column.mySlots)
        if (slot && slot->myItem) {
            remaining.push_back(slot->myItem);
            slot->myItem = nullptr;
        }

    const Managers::FeedbackController& feedback = *Managers::FeedbackController::Instance();
    const float step = feedback.gridKeyMoveTime / 3.0f;
    // Keys in front of the sending slot get back the slot they had, but they run through the same
    // three moves as the others.
    for (size_t k = 0; k < remaining.size() && k < column.mySlots.size(); ++k) {
        Slot& slot = *column.mySlots[k];
        Item& key = *remaining[k];
        slot.myItem = key;
        platform::Transform& root = key.transform();
        // The new parent is set before the tweens are made, because their targets are local to the
        // slot the key is moving to.
        root.SetParent(&slot.transform(), true);
        // Out toward the camera, up to the slot, and back in.
        platform::Sequence move = Tweens::NewSequence();
        move.Append(Tweens::LocalMoveY(root, 1.5f, step));
        move.Append(Tweens::LocalMoveZ(root, 5.2f, step));
        // The move ends at local y 0.25 and z 5.2, the same two distances that kKeyOffset uses in
        // world space; the two belong together.
        move.Append(Tweens::LocalMoveY(root, 0.25f, step));
        move.SetEase(feedback.gridKeyMoveEase);
        move.SetId(BoardRules::kColumnMoveTween);
    }
    // Started only after the shift, so that the gap the routine looks for is already at its final
    // place.
    StartCoroutine(RecallItemFromPool(column, GameManager::Instance()->currentLevel));
}

// Takes references that can be checked again, since the column, the pool or the level may be gone
// when the wait ends. The loop goes round again only when the pool was empty, which makes the
// refill take two waits, 0.25 s, before the drop.
platform::Routine PlayerGrid::RecallItemFromPool(Ref<Column> column, Ref<Level> level) {
    GameManager& game = *GameManager::Instance();
    for (;;) {
        if (platform::Animator* pipe = targetPipeObject.Get()) pipe->SetTrigger("Panner");
        co_await platform::WaitForSecondsRealtime{kRefillDelay};
        Column* target = column.Get();
        platform::Transform* pool = inactiveParentObject.Get();
        if (!target || !pool) co_return;
        // The slot the shift left empty: the back one in a full column; while the column is still
        // being laid out, the builder has filled the slots added since, so the first empty one.
        const auto empty = std::find_if(target->mySlots.begin(), target->mySlots.end(),
                                        [](const Ref<Slot>& s) { return s && !s->myItem; });
        if (empty == target->mySlots.end()) co_return;

        if (inActiveItems.empty()) {
            PoolItem(game.GenerateNewItem(pool, pool->GetPosition() + kKeyOffset));
            continue; // a second trigger and a second wait
        }
        // A copy of the reference, not an alias of the list's first entry, which the erase below
        // would invalidate.
        Ref<Item> first = inActiveItems.front();
        Item& key = *first;
        key.UpdateLevel(false);
        // The key enters one list and leaves the other without a wait in between, so totalCount
        // stays the same across a refill.
        activeItems.push_back(first);
        inActiveItems.erase(inActiveItems.begin());
        Slot& back = **empty;
        // The slot is claimed before the drop is seen to end. After two quick taps the second
        // refill therefore finds this slot taken and goes to the next empty one.
        back.myItem = key;
        key.transform().SetParent(&back.transform(), true);
        Extensions::TransformExtensions::Show(key.gameObject());
        key.transform().SetLocalEulerAngles(glm::vec3(0));
        if (platform::Transform* box = key.boxModel.Get()) {
            box->SetLocalEulerAngles(glm::vec3(0));
            const Level* layout = level.Get();
            // Falls back to 0 when the level is gone or lists no offsets.
            const float offset = layout && !layout->circleOffset.empty() ? layout->circleOffset[0] : 0.0f;
            box->SetLocalPosition(glm::vec3(0, -0.25f, offset));
            box->SetLocalScale(kGridBoxScale);
        }
        // Ends at the same world position that AddSlot gives a new key, the slot's plus
        // kKeyOffset.
        Tweens::Move(key.transform(), back.transform().GetPosition() + kKeyOffset, kRefillDropTime)
            .SetId(BoardRules::kColumnMoveTween);
        co_return;
    }
}

// Does not touch the slot or ring that held the key: the caller must clear that first. Nor does it
// look for the key among the pooled ones, so a key may be handed in only while it is out of the
// pool.
void PlayerGrid::PoolItem(Item& item) {
    // Matches by object, and finds nothing for a newly made key that was never in play, which is
    // fine.
    std::erase_if(activeItems, [&](const Ref<Item>& k) { return k.Get() == &item; });
    inActiveItems.emplace_back(item);
    item.transform().SetParent(inactiveParentObject.Get(), true);
    item.Reset();
}

// The result is shorter than the column list when a front slot is empty: fronts 3, none and 5 give
// {3, 5}. An index into it is therefore not a column index.
const std::vector<int>& PlayerGrid::FrontSlotLevels() const {
    std::vector<int>& levels = frontLevels_;
    levels.clear();
    for (const Ref<Column>& column : columns) {
        // A column without a front-slot key (still being built) has no move to offer.
        const int level =
            column ? BoardRules::FrontSlotLevel(column->mySlots, SlotLevel) : BoardRules::kEmpty;
        if (level != BoardRules::kEmpty) levels.push_back(level);
    }
    return levels;
}

} // namespace Project::Scripts::Core
