#include "app/autoplay/Autoplayer.h"

#include "Project/Scripts/Core/BoardRules.h"
#include "Project/Scripts/Core/Circle.h"
#include "Project/Scripts/Core/Column.h"
#include "Project/Scripts/Core/Item.h"
#include "Project/Scripts/Core/Level.h"
#include "Project/Scripts/Core/LevelPriceMatching.h"
#include "Project/Scripts/Core/PlayerGrid.h"
#include "Project/Scripts/Core/Slot.h"
#include "Project/Scripts/Managers/GameManager.h"
#include "Project/Scripts/Managers/InputManager.h"
#include "Project/Scripts/Managers/PrestigePanel.h"
#include "Project/Scripts/Managers/Saturating.h"
#include "Project/Scripts/Managers/StoredProgress.h"
#include "Project/Scripts/Managers/UIManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/debug/ScriptHooks.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>

namespace frontend {
namespace {

namespace Core = Project::Scripts::Core;
namespace Managers = Project::Scripts::Managers;
namespace BoardRules = Core::BoardRules;
using Core::Circle;
using Core::Item;
using Managers::GameManager;
using State = GameManager::GameState;

// Frames a step may take before the game counts as stuck: a level of play, the other steps.
constexpr int kPlayFrames = 60 * 60 * 10;
constexpr int kStepFrames = 60 * 20;
// A player's pause before pressing a button that has just appeared.
constexpr int kReadFrames = 45;

// The input takes taps: the game's own lock is off.
bool Unlocked() {
    return !Managers::InputManager::TapsLocked();
}

// A key of the ring still turns to its place: the neighbour check that may merge is still to come.
bool Turning(const Circle& ring) {
    for (const auto& key : ring.currentItems)
        if (const Item* k = key.Get(); k && platform::Tweens::IsTweening(&k->transform())) return true;
    return false;
}

// Nothing moves on the board: the input is unlocked and no ring is turning.
bool AtRest(const GameManager& gm) {
    if (!Unlocked()) return false;
    const Core::Level* level = gm.currentLevel.Get();
    if (!level) return false;
    for (const auto& ring : level->circles)
        if (const Circle* c = ring.Get(); c && Turning(*c)) return false;
    return true;
}

// What sending a key of `level` into `ring` would make: 2 a merge, 1 an equal neighbour, 0 nothing.
// The ring's own entry and packing place the key, and its own triple test judges the merge.
int Prospect(const Circle& ring, int level) {
    const std::span<const BoardRules::Place> now = ring.Places();
    std::vector<BoardRules::Place> places(now.begin(), now.end());
    const int entered = BoardRules::Enter(places, ring.insertToLeft, level);
    if (entered == BoardRules::kNone) return 0;
    if (BoardRules::FindTriple(places)) return 2;
    const size_t n = places.size(), at = static_cast<size_t>(entered);
    for (size_t i = 0; i < n; ++i) {
        const int a = places[i].level, b = places[(i + 1) % n].level;
        const bool touchesNew = i == at || (i + 1) % n == at;
        if (touchesNew && a != BoardRules::kEmpty && a == b) return 1;
    }
    return 0;
}

// The income the reward collection pays for the keys on the rings now.
int64_t Income(const GameManager& gm) {
    int64_t sum = 0;
    const Core::Level* level = gm.currentLevel.Get();
    if (!level || !gm.prizePerItemLevel) return 0;
    for (const auto& ring : level->circles)
        if (const Circle* c = ring.Get())
            for (const auto& ref : c->currentItems)
                if (const Item* key = ref.Get())
                    if (key->currentLevel <= gm.reachedMaxValueAtCurrentLevel)
                        sum += gm.prizePerItemLevel->PriceOf(key->currentLevel);
    return sum;
}

// The centre of an interface element on screen, in platform pixels.
bool ScreenPoint(const platform::GameObject& object, glm::vec2& out) {
    const auto* rect = dynamic_cast<const platform::RectTransform*>(&object.transform());
    if (!rect) return false;
    glm::vec3 centre(0);
    for (const glm::vec3& corner : rect->GetWorldCorners())
        centre += corner * 0.25f;
    const platform::Canvas* canvas = platform::Canvas::RootCanvasOf(*rect);
    const platform::Camera* camera = canvas ? canvas->worldCamera.Get() : nullptr;
    out = camera ? glm::vec2(camera->WorldToScreenPoint(centre)) : glm::vec2(centre);
    return true;
}

} // namespace

void Autoplayer::Next(Step step) {
    step_ = step;
    stepFrames_ = 0;
}

void Autoplayer::Tap(glm::vec2 point) {
    platform::Input::FeedPointerDown(point);
    pointer_ = point;
    releasePending_ = true;
}

bool Autoplayer::Click(platform::Scene& scene, const char* name) {
    const platform::GameObject* object = scene.Find(name);
    if (!object || !object->activeInHierarchy()) return false;
    const auto* button = object->GetComponent<platform::Button>();
    if (button && !button->IsInteractable()) return false;
    glm::vec2 point;
    if (!ScreenPoint(*object, point)) return false;
    Tap(point);
    return true;
}

void Autoplayer::BeforeFrame(platform::Scene& scene) {
    if (releasePending_) {
        // A tap is a press and, on the next frame, the release.
        platform::Input::FeedPointerUp(pointer_);
        releasePending_ = false;
        return;
    }
    if (!stall_.empty()) return;
    switch (step_) {
    case Step::Wait:
        break;
    case Step::Play:
        Play(scene);
        break;
    case Step::Won:
    case Step::Collecting:
        Collect(scene);
        break;
    case Step::Shopping:
    case Step::Leaving:
        Shop(scene);
        break;
    }
}

void Autoplayer::Play(platform::Scene& scene) {
    GameManager* gm = scene.FindObjectOfType<GameManager>();
    const Core::PlayerGrid* grid = scene.FindObjectOfType<Core::PlayerGrid>();
    // As soon as the game takes a tap, as a quick player would: a key may then arrive at one ring
    // while another still turns its last key in, which the game must handle too.
    if (!gm || !grid || grid->IsBuilding() || !Unlocked()) return;
    if (gm->gameState != State::Started && gm->gameState != State::Playing) return;
    const Core::Level* level = gm->currentLevel.Get();
    if (!level) return;

    // Every column's front-slot key, and what sending it would make.
    int bestScore = -1;
    std::vector<int> best;
    bool waiting = false;
    for (size_t c = 0; c < grid->columns.size(); ++c) {
        const auto* column = grid->columns[c].Get();
        const Item* key = column ? Core::PlayerGrid::FrontSlotKey(*column) : nullptr;
        if (!key) return; // a column is still being refilled
        const Circle* ring = Circle::FirstTaking(level->circles, key->currentLevel);
        if (!ring) continue; // a wrong move
        // Its ring's next merge is not known yet: judge this key once the ring is still.
        if (Turning(*ring)) {
            waiting = true;
            continue;
        }
        const int score = Prospect(*ring, key->currentLevel);
        if (score > bestScore) best.clear(), bestScore = score;
        if (score == bestScore) best.push_back(static_cast<int>(c));
    }
    if (best.empty() && waiting) return;
    // No key fits: the game ends the level itself; after a while, a tap lets it see so.
    if (best.empty()) {
        if (stepFrames_ < 120) return;
        best.push_back(0);
    }
    const int column = best[std::uniform_int_distribution<size_t>(0, best.size() - 1)(random_)];
    const platform::ScriptHooks::ColumnLocator locate = platform::ScriptHooks::GetColumnLocator();
    glm::vec2 point;
    if (!locate || !locate(column, point)) return;
    Tap(point);
    ++level_.taps;
    stepFrames_ = 0;
}

void Autoplayer::Collect(platform::Scene& scene) {
    const GameManager* gm = scene.FindObjectOfType<GameManager>();
    const Managers::UIManager* ui = scene.FindObjectOfType<Managers::UIManager>();
    if (!gm || !ui) return;
    if (step_ == Step::Won) {
        // Once the board is still and the panel has been read, collect what the rings are worth.
        if (stepFrames_ < kReadFrames || !AtRest(*gm)) return;
        const int64_t income = Income(*gm);
        if (!Click(scene, "PrestigeButton")) return;
        level_.income = income;
        Next(Step::Collecting);
        return;
    }
    const Managers::PrestigePanel* panel = ui->prestigePanel.Get();
    if (panel && panel->gameObject().activeInHierarchy()) Next(Step::Shopping);
}

void Autoplayer::Shop(platform::Scene& scene) {
    if (stepFrames_ < kReadFrames) return;
    if (step_ == Step::Leaving) {
        Click(scene, "NextLevelButton");
        stepFrames_ = 0; // then the reload; pressed again only if nothing happened
        return;
    }
    const GameManager* gm = scene.FindObjectOfType<GameManager>();
    const Managers::UIManager* ui = scene.FindObjectOfType<Managers::UIManager>();
    const Managers::PrestigePanel* panel = ui ? ui->prestigePanel.Get() : nullptr;
    if (!gm || !panel) return;
    struct Offer {
        const char* what;
        const char* button;
        int32_t price;
        bool open;
    };
    const Managers::PrestigePanel::Levels levels = panel->GetLevels();
    const int32_t rows = levels.row;
    const int32_t columns = levels.column;
    const int32_t keys = levels.item;
    const auto price = [](const auto& table, int32_t level) { return table ? table->PriceOf(level) : 0; };
    const Offer offers[] = {
        {"row", "RowButton", price(panel->rowLevelPrices, rows),
         rows < Managers::PrestigePanel::kMaxRowLevel},
        {"column", "ColumnButton", price(panel->columnLevelPrices, columns),
         columns < Managers::PrestigePanel::kMaxColumnLevel},
        {"key level", "ItemButton", price(panel->minItemLevelPricing, keys + 1),
         keys < panel->MaxItemUpgrade()},
    };
    const Offer* cheapest = nullptr;
    for (const Offer& offer : offers)
        if (offer.open && offer.price <= gm->currency && (!cheapest || offer.price < cheapest->price))
            cheapest = &offer;
    if (cheapest && Click(scene, cheapest->button)) {
        level_.bought.push_back(cheapest->what);
        level_.purchases += cheapest->price;
    }
    Next(Step::Leaving);
}

bool Autoplayer::AfterFrame(platform::Scene& scene, int64_t merges, std::vector<std::string>& violations) {
    ++stepFrames_;
    ++level_.frames;
    GameManager* gm = scene.FindObjectOfType<GameManager>();
    if (!gm) {
        // The designer data did not build a game (its problems are in the log), or the scene broke.
        if (stepFrames_ > kStepFrames && stall_.empty())
            stall_ = "no game to play: the scene has no game manager (see the log for why)";
        return false;
    }
    bool began = false;
    if (!(gm->GetInstanceId() == manager_)) {
        // A new scene: the level before it is over.
        if (playing_) {
            level_.money = gm->currency;
            level_.merges = merges - mergesAtStart_;
            const int64_t change = int64_t{level_.money} - level_.moneyAtStart;
            if (change != level_.income - level_.purchases)
                violations.push_back("level " + std::to_string(level_.number) + ": the money changed by " +
                                     std::to_string(change) + ", but " + std::to_string(level_.income) +
                                     " was paid out and " + std::to_string(level_.purchases) + " spent");
            finished_.push_back(level_);
        }
        manager_ = gm->GetInstanceId();
        level_ = Level{};
        level_.number = Managers::SaturatingAdd(Managers::StoredProgress::Level(), 1);
        level_.moneyAtStart = gm->currency;
        mergesAtStart_ = merges;
        playing_ = true;
        began = true;
        Next(Step::Play);
    }
    if (step_ == Step::Play && gm->gameState == State::Succeed) Next(Step::Won);
    if (step_ == Step::Play && gm->gameState == State::Failed)
        violations.push_back("level " + std::to_string(level_.number) + " was lost, which play never does");

    const int budget = step_ == Step::Play ? kPlayFrames : kStepFrames;
    if (stepFrames_ > budget && stall_.empty()) {
        static const char* const kSteps[] = {"waiting",
                                             "playing",
                                             "collecting the reward",
                                             "collecting the reward",
                                             "buying an upgrade",
                                             "going on to the next level"};
        stall_ = "level " + std::to_string(level_.number) + ": " + kSteps[static_cast<int>(step_)] +
                 " did not end within " + std::to_string(budget) + " frames";
    }
    return began;
}

} // namespace frontend
