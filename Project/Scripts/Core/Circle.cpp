#include "Project/Scripts/Core/Circle.h"

#include "Project/Scripts/Core/Item.h"
#include "Project/Scripts/Core/PlayerGrid.h"
#include "Project/Scripts/Managers/FeedbackController.h"
#include "Project/Scripts/Managers/GameManager.h"
#include "Project/Scripts/Managers/SfxManager.h"
#include "platform/haptics/Haptics.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/Renderer.h"
#include "platform/tween/Tween.h"

#include <algorithm>

namespace Project::Scripts::Core {

using Managers::FeedbackController;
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
}

bool Circle::HasPossibleSlots(int itemLevel) const {
    const bool free =
        std::any_of(currentItems.begin(), currentItems.end(), [](const Ref<Item>& k) { return !k; });
    return free && minLevel <= itemLevel && itemLevel <= maxLevel;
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
    const FeedbackController& feedback = *FeedbackController::Instance();
    const float turnTime = onStart ? 0.0f : feedback.keyOnCircleRotateTime;
    const auto firstEmpty =
        std::find_if(currentItems.begin(), currentItems.end(), [](const Ref<Item>& k) { return !k; });
    if (IsFull() || firstEmpty == currentItems.end()) return;

    platform::Sequence sequence = Tweens::NewSequence();
    currentItems.erase(firstEmpty);
    if (insertToLeft) {
        item.isForward = true;
        insertToLeft = false;
        currentItems.insert(currentItems.begin(), Ref<Item>(item));
    } else {
        item.isForward = false;
        insertToLeft = true;
        currentItems.push_back(Ref<Item>(item));
    }
    IsNextItemForwarded();
    SortCurrentItemList();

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
    // Reused lists: sorting a key in allocates nothing in play.
    static std::vector<Ref<Item>> front, back;
    front.clear();
    back.clear();
    for (const Ref<Item>& key : currentItems) {
        if (!key) continue;
        (key->isForward ? front : back).push_back(key);
    }
    const size_t n = currentItems.size();
    currentItems.assign(n, nullptr);
    for (TargetPosition& place : spawningPositions)
        place.currentItem = nullptr;
    // Front keys fill from place 0 up, back keys (last first) from place N - 1 down.
    size_t low = 0;
    for (const Ref<Item>& key : front)
        if (low < n) currentItems[low++] = key;
    size_t high = n;
    for (auto it = back.rbegin(); it != back.rend() && high > low; ++it)
        currentItems[--high] = *it;
    for (size_t k = 0; k < n && k < spawningPositions.size(); ++k)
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
    const FeedbackController& feedback = *FeedbackController::Instance();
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
    const size_t n = currentItems.size();
    // Three places are needed for a triple; smaller rings would count one key twice.
    for (size_t i = 0; n >= 3 && i < n; ++i) {
        neighbors.clear();
        for (size_t d = 0; d < 3; ++d) {
            const Ref<Item>& key = currentItems[(i + d) % n];
            if (!key) {
                neighbors.clear();
                break;
            }
            neighbors.push_back(key);
        }
        if (neighbors.size() == 3 && std::all_of(neighbors.begin(), neighbors.end(), [&](const Ref<Item>& k) {
                return k->currentLevel == neighbors[0]->currentLevel;
            })) {
            MergeMatchedItems(neighbors);
            platform::Haptics::Play(platform::HapticType::Selection);
            // A won level stays won: a merge that ends after the level did (its taps are off and
            // its reward is offered) does not reopen it.
            if (game.gameState != GameManager::GameState::Stuck &&
                game.gameState != GameManager::GameState::Succeed)
                game.gameState = GameManager::GameState::Playing;
            break;
        }
    }
    neighbors.clear();
    game.CheckStuck();
}

bool Circle::IsLowestLevelOfARing(int itemLevel) {
    if (const Level* level = GameManager::Instance()->currentLevel.Get())
        for (const Ref<Circle>& ring : level->circles)
            if (ring && ring->minLevel == itemLevel) return true;
    return false;
}

void Circle::MergeMatchedItems(const std::vector<Ref<Item>>& matchedItems) {
    if (platform::PlayerPrefs::GetInt("Tutorial", 0) == 0) platform::PlayerPrefs::SetInt("Tutorial", 1);
    const glm::vec3 target = matchedItems.size() > 1 && matchedItems[1]
                                 ? matchedItems[1]->transform().GetLocalEulerAngles()
                                 : glm::vec3(0);
    platform::Sequence sequence = Tweens::NewSequence();
    sequence.SetId("Merging");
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
            ring->ResortAllItems();
            ring->Arrived(sequence);
        }
    });
}

void Circle::ResortAllItems() {
    platform::Sequence sequence = Tweens::NewSequence();
    sequence.SetId("Merging");
    for (size_t k = 0; k < currentItems.size(); ++k)
        if (Item* key = currentItems[k].Get())
            sequence.Join(Tweens::LocalRotate(key->transform(), PlaceRotation(k), kMergeTurnTime));
    AwaitCheck(sequence);
    sequence.OnComplete([self = Ref<Circle>(this), sequence] {
        if (Circle* ring = self.Get()) {
            ring->Arrived(sequence);
            platform::Haptics::Play(platform::HapticType::Medium);
            ring->CheckNeighbors(false);
        }
    });
}

void Circle::ResortOnBeginning(bool /*onStart*/) {
    platform::Sequence sequence = Tweens::NewSequence();
    for (size_t k = 0; k < currentItems.size(); ++k)
        if (Item* key = currentItems[k].Get())
            sequence.Join(Tweens::LocalRotate(key->transform(), PlaceRotation(k), kMergeTurnTime));
    AwaitCheck(sequence);
    sequence.OnComplete([self = Ref<Circle>(this), sequence] {
        if (Circle* ring = self.Get()) {
            ring->Arrived(sequence);
            ring->CheckNeighbors(false);
        }
    });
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
