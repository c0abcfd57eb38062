#include "Project/Scripts/Core/Circle.h"

#include "Project/Scripts/Core/Item.h"
#include "Project/Scripts/Core/PlayerGrid.h"
#include "Project/Scripts/Managers/FeedbackController.h"
#include "Project/Scripts/Managers/GameManager.h"
#include "Project/Scripts/Managers/SaveKeys.h"
#include "Project/Scripts/Managers/SfxManager.h"
#include "platform/haptics/Haptics.h"
#include "platform/render/Renderer.h"
#include "platform/tween/Tween.h"

#include <algorithm>

namespace Project::Scripts::Core {

using Managers::GameManager;
using platform::Ref;
namespace Tweens = platform::Tweens;

namespace {
constexpr float kMergeTurnTime = 0.25f; // merge and re-sort turns
} // namespace

void Circle::Start() {
    const auto places = static_cast<size_t>(std::max(possibleElementCount, 0));
    currentItems.assign(places, nullptr);
    // Room made now for what play adds, so that keys coming and going allocate nothing: the keys
    // as children, and as many again on their way in or out (merged keys turn in before they go
    // to the pool); a triple to check; a sorting turn per key and a merge and its re-sort.
    transform().ReserveChildren(static_cast<size_t>(transform().GetChildCount()) + 2 * places);
    neighbors.reserve(3);
    pendingChecks_.reserve(places + 2);
    places_.reserve(places);
    arrangement_.reserve(places);
    previousOrder_.reserve(places);
}

bool Circle::HasPossibleSlots(int itemLevel) const {
    return BoardRules::Takes(Opening(), itemLevel);
}

BoardRules::RingOpening Circle::Opening() const {
    const bool free =
        std::any_of(currentItems.begin(), currentItems.end(), [](const Ref<Item>& k) { return !k; });
    return {LevelBand(), free};
}

std::optional<BoardRules::RingOpening> Circle::OpeningOf(const Ref<Circle>& ring) {
    if (const Circle* c = ring.Get()) return c->Opening();
    return std::nullopt;
}

Circle* Circle::FirstTaking(const std::vector<Ref<Circle>>& rings, int level) {
    const int at = BoardRules::FirstRingTaking(rings, level, OpeningOf);
    return at == BoardRules::kNone ? nullptr : rings[static_cast<size_t>(at)].Get();
}

Circle* Circle::FirstHolding(const std::vector<Ref<Circle>>& rings, int level) {
    const int at = BoardRules::FirstRingHolding(rings, level, OpeningOf);
    return at == BoardRules::kNone ? nullptr : rings[static_cast<size_t>(at)].Get();
}

std::span<const BoardRules::Place> Circle::Places() const {
    places_.clear();
    for (const Ref<Item>& ref : currentItems)
        if (const Item* key = ref.Get())
            places_.push_back({key->currentLevel, key->isForward});
        else
            places_.push_back({});
    return places_;
}

int Circle::PlaceOf(const Item& item) const {
    for (size_t k = 0; k < currentItems.size(); ++k)
        if (currentItems[k].Get() == &item) return static_cast<int>(k);
    return -1;
}

bool Circle::IsFull() const {
    return !spawningPositions.empty() &&
           std::all_of(spawningPositions.begin(), spawningPositions.end(),
                       [](const TargetPosition& p) { return static_cast<bool>(p.currentItem); });
}

glm::vec3 Circle::PlaceRotation(size_t place) const {
    return place < spawningPositions.size() ? spawningPositions[place].rotation : glm::vec3(0);
}

void Circle::SortItem(Item& item, bool onStart) {
    const Managers::FeedbackController& feedback = *Managers::FeedbackController::Instance();
    const float turnTime = onStart ? 0.0f : feedback.keyOnCircleRotateTime;
    const std::span<const BoardRules::Place> places = Places();
    arrangement_.resize(places.size());
    if (IsFull() || !BoardRules::EntryOrder(places, insertToLeft, arrangement_)) return;

    platform::Sequence sequence = Tweens::NewSequence();
    item.isForward = insertToLeft;
    insertToLeft = BoardRules::NextEntryAtFront(insertToLeft);
    IsNextItemForwarded();
    Arrange(arrangement_, Ref<Item>(item));

    const int place = PlaceOf(item);
    Tweens::LocalRotate(item.transform(), PlaceRotation(static_cast<size_t>(std::max(place, 0))),
                        feedback.keyOnCircleRotateTime)
        .SetEase(feedback.keyOnCircleRotateTimeEase);

    for (size_t k = 0; k < currentItems.size(); ++k) {
        Item* key = currentItems[k].Get();
        if (!key) continue;
        platform::Tween turn = Tweens::LocalRotate(key->transform(), PlaceRotation(k), turnTime)
                                   .SetEase(feedback.keyOnCircleRotateTimeEase);
        if (key == &item)
            sequence.Append(turn);
        else
            sequence.Join(turn);
    }
    if (!onStart) AwaitCheck(sequence);
    sequence.OnComplete([self = Ref<Circle>(this), onStart, sequence] {
        if (Circle* ring = self.Get()) {
            ring->Arrived(sequence);
            platform::Haptics::Play(platform::HapticType::Light);
            ring->CheckNeighbors(onStart);
        }
    });
}

void Circle::SortCurrentItemList() {
    const std::span<const BoardRules::Place> places = Places();
    arrangement_.resize(places.size());
    BoardRules::PackingOrder(places, arrangement_);
    Arrange(arrangement_, nullptr);
}

void Circle::Arrange(std::span<const int> from, Ref<Item> entered) {
    BoardRules::Rearrange(currentItems, from, entered, Ref<Item>(), previousOrder_);
    for (TargetPosition& place : spawningPositions)
        place.currentItem = nullptr;
    for (size_t k = 0; k < currentItems.size() && k < spawningPositions.size(); ++k)
        spawningPositions[k].currentItem = currentItems[k];
}

void Circle::RemoveItem(Item& item) {
    for (Ref<Item>& key : currentItems)
        if (key.Get() == &item) key = nullptr;
    for (TargetPosition& place : spawningPositions)
        if (place.currentItem.Get() == &item) place.currentItem = nullptr;
}

void Circle::IsNextItemForwarded() {
    if (!gameObject().activeInHierarchy() || !itemSlots || itemSlots->size() < 2) return;
    const Managers::FeedbackController& feedback = *Managers::FeedbackController::Instance();
    platform::GameObject* shown = (*itemSlots)[insertToLeft ? 0 : 1].Get();
    platform::GameObject* faded = (*itemSlots)[insertToLeft ? 1 : 0].Get();
    if (shown)
        if (auto* r = shown->GetComponent<platform::Renderer>())
            Tweens::MaterialFade(*r, feedback.indicatorAlphaMaxValue, feedback.indicatorFadeTime);
    if (faded)
        if (auto* r = faded->GetComponent<platform::Renderer>())
            Tweens::MaterialFade(*r, 0.0f, feedback.indicatorFadeTime);
}

void Circle::CheckNeighbors(bool onstart) {
    if (onstart) return;
    GameManager& game = *GameManager::Instance();
    if (const std::optional<BoardRules::Triple> triple = BoardRules::FindTriple(Places())) {
        neighbors.clear();
        for (const size_t place : {triple->first, triple->middle, triple->last})
            neighbors.push_back(currentItems[place]);
        MergeMatchedItems(neighbors);
        platform::Haptics::Play(platform::HapticType::Selection);
        // A won level stays won: a merge that ends after the level did (its taps are off and its
        // reward is offered) does not reopen it.
        if (!game.LevelEnded()) game.gameState = GameManager::GameState::Playing;
    }
    neighbors.clear();
    game.CheckStuck();
}

bool Circle::IsLowestLevelOfARing(int itemLevel) {
    const Level* level = GameManager::Instance()->currentLevel.Get();
    return level && BoardRules::SomeBandStartsAt(level->circles, itemLevel, OpeningOf);
}

void Circle::MergeMatchedItems(const std::vector<Ref<Item>>& matchedItems) {
    if (Managers::SaveKeys::Get(Managers::SaveKeys::kTutorial) == Managers::TutorialStep::None)
        Managers::SaveKeys::Set(Managers::SaveKeys::kTutorial, Managers::TutorialStep::Merged);
    const glm::vec3 target = matchedItems.size() > 1 && matchedItems[1]
                                 ? matchedItems[1]->transform().GetLocalEulerAngles()
                                 : glm::vec3(0);
    platform::Sequence sequence = Tweens::NewSequence();
    sequence.SetId(BoardRules::kMergingTween);
    // The middle key of the triple is the merged one (BoardRules::Triple::middle).
    for (size_t e = 0; e < matchedItems.size(); ++e) {
        Item* key = matchedItems[e].Get();
        if (!key) continue;
        if (e == 1) {
            key->UpdateLevel(true);
            if (key->boxModel)
                Managers::FeedbackController::Instance()->PlayMergeParticlesOnPosition(
                    key->boxModel->GetPosition());
            if (!IsLowestLevelOfARing(key->currentLevel))
                Managers::SfxManager::Instance()->PlaySfx(4, false, false);
            continue;
        }
        RemoveItem(*key);
        sequence.Join(
            Tweens::LocalRotate(key->transform(), target, kMergeTurnTime).OnComplete([k = Ref<Item>(key)] {
                if (Item* merged = k.Get()) PlayerGrid::Instance()->PoolItem(*merged);
            }));
    }
    SortCurrentItemList();
    GameManager::Instance()->SaveData();
    AwaitCheck(sequence); // through the resort that follows
    sequence.OnComplete([self = Ref<Circle>(this), sequence] {
        if (Circle* ring = self.Get()) {
            ring->SortCurrentItemList();
            ring->ResortAllItems(true);
            ring->Arrived(sequence);
        }
    });
}

void Circle::ResortAllItems(bool afterMerge) {
    platform::Sequence sequence = Tweens::NewSequence();
    // A merge's re-sort is part of the merge: it holds the input lock.
    if (afterMerge) sequence.SetId(BoardRules::kMergingTween);
    for (size_t k = 0; k < currentItems.size(); ++k)
        if (Item* key = currentItems[k].Get())
            sequence.Join(Tweens::LocalRotate(key->transform(), PlaceRotation(k), kMergeTurnTime));
    AwaitCheck(sequence);
    sequence.OnComplete([self = Ref<Circle>(this), sequence, afterMerge] {
        if (Circle* ring = self.Get()) {
            ring->Arrived(sequence);
            if (afterMerge) platform::Haptics::Play(platform::HapticType::Medium);
            ring->CheckNeighbors(false);
        }
    });
}

void Circle::ResortOnBeginning() {
    ResortAllItems(false);
}

bool Circle::CheckPending() const {
    // A sequence killed without completing is no longer active, and no check comes from it.
    return std::any_of(pendingChecks_.begin(), pendingChecks_.end(),
                       [](const platform::Tween& t) { return t.IsActive(); });
}

void Circle::AwaitCheck(platform::Tween sequence) {
    std::erase_if(pendingChecks_, [](const platform::Tween& t) { return !t.IsActive(); });
    pendingChecks_.push_back(sequence);
}

void Circle::Arrived(platform::Tween sequence) {
    std::erase_if(pendingChecks_, [&](const platform::Tween& t) {
        return (t.index == sequence.index && t.generation == sequence.generation) || !t.IsActive();
    });
}

void Circle::CreateGridPointCircular() {
    spawningPositions.clear();
    const float step = 360.0f / static_cast<float>(possibleElementCount);
    for (int i = 1; i <= possibleElementCount; ++i)
        spawningPositions.emplace_back(i, glm::vec3(0, step * static_cast<float>(i) - step * 0.5f, 0),
                                       nullptr);
}

} // namespace Project::Scripts::Core
