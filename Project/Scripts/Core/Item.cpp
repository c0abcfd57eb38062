#include "Project/Scripts/Core/Item.h"

#include "Project/Scripts/Core/BoardRules.h"
#include "Project/Scripts/Core/Circle.h"
#include "Project/Scripts/Core/Level.h"
#include "Project/Scripts/Managers/FeedbackController.h"
#include "Project/Scripts/Managers/GameManager.h"
#include "Project/Scripts/Managers/Settings.h"
#include "Project/Scripts/Managers/SfxManager.h"
#include "extension-library/Singletons/TransformExtensions.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/haptics/Haptics.h"
#include "platform/render/Label.h"
#include "platform/render/Renderer.h"
#include "platform/tween/Tween.h"

#include <algorithm>
#include <string>

namespace Project::Scripts::Core {

using Managers::FeedbackController;
using Managers::GameManager;
using platform::Ref;
namespace Tweens = platform::Tweens;

namespace {

Level* LevelInPlay() {
    return GameManager::Instance()->currentLevel.Get();
}

// Reduced motion keeps a punch's length (some lock taps, all are part of the board's timing) and
// shrinks its size.
glm::vec3 Punch(float size) {
    return glm::vec3(Managers::Settings::ReducedMotion() ? size * 0.2f : size);
}

// The box's size while a key is between grid and ring under reduced motion: too small to see.
constexpr float kFadedScale = 0.01f;

template <class T> const T* At(const std::vector<T>& list, int index) {
    return index >= 0 && static_cast<size_t>(index) < list.size() ? &list[static_cast<size_t>(index)]
                                                                  : nullptr;
}

} // namespace

int Item::RingIndex(const Circle* circle) {
    const Level* level = LevelInPlay();
    return circle && level ? level->IndexOf(*circle) : -1;
}

void Item::OnEnable() {
    ColourByLevel();
    if (boxModel) Tweens::PunchScale(*boxModel, Punch(0.5f), 0.5f, 10, 1).SetId("OnEnablePunch");
}

void Item::LateUpdate() {
    if (rotateText && levelText) levelText->transform().SetEulerAngles(glm::vec3(0));
}

void Item::ColourByLevel() {
    const Level* level = LevelInPlay();
    if (!level || !boxRenderer) return;
    const int at = BoardRules::FirstRingReaching(
        level->CircleDatas, currentLevel, [](const auto& entry) { return Circle::OpeningOf(entry.first); });
    if (at != BoardRules::kNone)
        boxRenderer->SetSharedMaterial(level->CircleDatas[static_cast<size_t>(at)].second.circleMaterial);
}

void Item::RefreshColour() {
    if (!boxRenderer) return;
    // A flash under way would end on the colour it started from.
    Tweens::Kill(boxRenderer.Get(), true);
    const Level* level = LevelInPlay();
    if (const Circle* ring = myCircle.Get(); ring && level)
        if (const Level::CircleData* data = level->CircleDataOf(*ring)) {
            boxRenderer->SetSharedMaterial(data->circleMaterial);
            return;
        }
    ColourByLevel();
}

void Item::UpdateLevel(int level) {
    currentLevel = level;
    CommonTail();
}

void Item::UpdateLevel(bool addOneLevel) {
    GameManager& game = *GameManager::Instance();
    if (addOneLevel) {
        currentLevel = BoardRules::Promoted(currentLevel);
        if (boxModel)
            Tweens::PunchScale(*boxModel, Punch(0.75f), 0.5f, 2, 1)
                .SetId("PunchItem")
                .OnComplete([self = Ref<Item>(this)] {
                    Item* key = self.Get();
                    if (!key || !key->boxModel) return;
                    const Level* level = LevelInPlay();
                    if (const glm::vec3* scale =
                            level ? At(level->itemScaleFixerList, RingIndex(key->myCircle.Get())) : nullptr)
                        Tweens::Scale(*key->boxModel, *scale, 0.25f);
                });
        game.reachedMaxValueAtCurrentLevel = std::max(game.reachedMaxValueAtCurrentLevel, currentLevel);
    } else {
        // Both ends of the band are possible draws.
        currentLevel = platform::Random::Range(game.defaultMinItemLevel, game.defaultMaxItemLevel + 1);
    }
    CommonTail();
}

void Item::CommonTail() {
    GameManager& game = *GameManager::Instance();
    gameObject().SetName("Item => " + std::to_string(currentLevel));
    if (levelText) levelText->SetText(std::to_string(currentLevel));
    if (Circle* ring = myCircle.Get(); ring && BoardRules::Outgrows(ring->LevelBand(), currentLevel))
        InsertItem(true);
    // New keys reach up to spawnedItemMaxValueDiff below the highest level made.
    if (static_cast<int64_t>(currentLevel) - game.spawnedItemMaxValueDiff >= game.defaultMaxItemLevel)
        game.defaultMaxItemLevel = currentLevel - game.spawnedItemMaxValueDiff;
    ColourByLevel();
}

void Item::InsertItem(bool resort) {
    // The ring is chosen now, before the squeeze, and not again.
    const Level* level = LevelInPlay();
    Circle* chosen = level ? Circle::FirstTaking(level->circles, currentLevel) : nullptr;
    if (!boxModel) return;
    Tweens::PunchScale(*boxModel, Punch(-0.2f), 0.125f, 10, 1)
        .SetId(BoardRules::kMergingTween)
        .OnComplete([self = Ref<Item>(this), ring = Ref<Circle>(chosen), resort] {
            if (Item* key = self.Get()) key->JourneyStep(ring, resort);
        });
}

void Item::JourneyStep(Ref<Circle> chosen, bool resort) {
    GameManager& game = *GameManager::Instance();
    if (resort) {
        if (Circle* current = myCircle.Get()) current->RemoveItem(*this);
        used = false;
    }
    if (used) return;
    used = true;

    Circle* ring = chosen.Get();
    if (!ring) {
        // The level ends here, unless it already has: it ends once.
        if (!game.LevelEnded()) {
            game.gameState = GameManager::GameState::Stuck;
            game.Success();
        }
        return; // the key stays where it is
    }
    Level* level = LevelInPlay();

    if (Circle* current = myCircle.Get(); current && current != ring) {
        myCircle = ring;
        Managers::SfxManager::Instance()->PlaySfx(5, false, false);
        // The first indicator group that is still all off lights up when it belongs to the new ring
        // and this key is the first to reach that ring's band.
        const Level::IndicatorSlots* firstDark = nullptr;
        if (level)
            for (const Level::IndicatorSlots& group : level->indicatorSlotsList) {
                const bool allOff =
                    std::none_of(group.slots->begin(), group.slots->end(),
                                 [](const Ref<platform::GameObject>& o) { return o && o->activeSelf(); });
                if (allOff) {
                    firstDark = &group;
                    break;
                }
            }
        if (firstDark && !firstDark->slots->empty() &&
            BoardRules::StartsBand(ring->LevelBand(), currentLevel) && ring->itemSlots) {
            const Ref<platform::GameObject>& first = firstDark->slots->front();
            if (std::find(ring->itemSlots->begin(), ring->itemSlots->end(), first) != ring->itemSlots->end())
                for (const Ref<platform::GameObject>& o : *firstDark->slots)
                    if (o) Extensions::TransformExtensions::Show(*o);
        }
    } else {
        myCircle = ring;
    }

    transform().SetParent(&ring->transform(), true);
    ring->IsNextItemForwarded();
    if (level && boxRenderer)
        if (const Level::CircleData* data = level->CircleDataOf(*ring))
            boxRenderer->SetSharedMaterial(data->circleMaterial);

    const FeedbackController& feedback = *FeedbackController::Instance();
    const int index = RingIndex(ring);
    const float* offset = level ? At(level->circleOffset, index) : nullptr;
    const glm::vec3* scale = level ? At(level->itemScaleFixerList, index) : nullptr;
    Tweens::Kill("PunchItem", true);
    if (Managers::Settings::ReducedMotion()) {
        FadeToRing(*ring, offset, scale);
        ring->SortItem(*this, false);
        return;
    }
    if (offset)
        Tweens::LocalMoveZ(*boxModel, *offset, feedback.keyToCircleMoveTime)
            .SetEase(feedback.keyToCircleMoveTimeEase);
    Tweens::Move(transform(), ring->transform().GetPosition(), feedback.keyToCircleMoveTime)
        .SetEase(feedback.keyToCircleMoveTimeEase)
        .SetId(BoardRules::kTravelTween)
        .OnComplete([self = Ref<Item>(this)] {
            if (Item* key = self.Get()) key->Arrive();
        });
    ring->SortItem(*this, false);
    if (scale) Tweens::Scale(*boxModel, *scale, 0.25f);
}

void Item::FadeToRing(Circle& ring, const float* offset, const glm::vec3* scale) {
    // The journey's length and id stay those of the flight, so taps unlock on the same frame:
    // the box fades out where it stands for the first half, the key is on its ring at the
    // middle, and the box fades in there (while the ring turns it to its place) for the second.
    const float half = FeedbackController::Instance()->keyToCircleMoveTime * 0.5f;
    const glm::vec3 arrived = scale ? *scale : boxModel->GetLocalScale();
    // The fade alone sizes the box now (a merge's punch, just ended, would start a resize of its own).
    Tweens::Kill(boxModel.Get());
    platform::Sequence fade = Tweens::NewSequence();
    // Quickly out, and in late: around the middle the key is not to be seen.
    fade.Append(Tweens::Scale(*boxModel, glm::vec3(kFadedScale), half).SetEase(platform::Ease::OutQuad));
    if (boxRenderer) fade.Join(Tweens::MaterialFade(*boxRenderer, 0.0f, half));
    fade.AppendCallback([self = Ref<Item>(this), target = Ref<Circle>(&ring), z = offset ? *offset : 0.0f,
                         moveZ = offset != nullptr] {
        Item* key = self.Get();
        const Circle* destination = target.Get();
        if (!key || !destination) return;
        key->transform().SetPosition(destination->transform().GetPosition());
        if (moveZ && key->boxModel) {
            glm::vec3 p = key->boxModel->GetLocalPosition();
            p.z = z;
            key->boxModel->SetLocalPosition(p);
        }
    });
    fade.Append(Tweens::Scale(*boxModel, arrived, half).SetEase(platform::Ease::InQuad));
    if (boxRenderer)
        fade.Join(Tweens::MaterialFade(*boxRenderer, 1.0f, half).SetEase(platform::Ease::InQuad));
    fade.SetId(BoardRules::kTravelTween).OnComplete([self = Ref<Item>(this)] {
        if (Item* key = self.Get()) key->Arrive();
    });
}

void Item::StartRocking() {
    // Reduced motion: keys on rings stand still.
    if (!boxModel || Managers::Settings::ReducedMotion()) return;
    boxModel->SetLocalEulerAngles(boxModel->GetLocalEulerAngles() - glm::vec3(3, 0, 0));
    Tweens::LocalRotate(*boxModel, glm::vec3(3, 0, 0), 1.0f)
        .SetLoops(-1, platform::LoopType::Yoyo)
        .SetId(boxModel.Get());
}

void Item::Arrive() {
    StartRocking();
    platform::Haptics::Play(platform::HapticType::Light);
}

void Item::InsertItemInstant(Circle& circle, bool fromSaveData) {
    myCircle = &circle;
    Tweens::Kill("OnEnablePunch", true);
    const Level* level = LevelInPlay();
    if (level && boxRenderer)
        if (const Level::CircleData* data = level->CircleDataOf(circle))
            boxRenderer->SetSharedMaterial(data->circleMaterial);
    const int index = RingIndex(&circle);
    if (boxModel && level) {
        if (const float* offset = At(level->circleOffset, index)) Tweens::LocalMoveZ(*boxModel, *offset, 0);
        if (const glm::vec3* scale = At(level->itemScaleFixerList, index))
            Tweens::Scale(*boxModel, *scale, 0);
    }
    StartRocking();
    transform().SetParent(&circle.transform(), true);
    if (!fromSaveData) circle.SortItem(*this, true);
}

void Item::Reset() {
    transform().SetLocalPosition(glm::vec3(0));
    myCircle = nullptr;
    used = false;
    if (boxModel) {
        Tweens::Kill(boxModel.Get());
        boxModel->SetLocalEulerAngles(glm::vec3(0));
    }
    Extensions::TransformExtensions::Hide(gameObject());
}

} // namespace Project::Scripts::Core
