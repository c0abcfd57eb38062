#include "bench/TimedPlay.h"

#include "tests/support/AllocationCounter.h"

#include "Project/Scripts/Core/Circle.h"
#include "Project/Scripts/Core/Column.h"
#include "Project/Scripts/Core/Item.h"
#include "Project/Scripts/Core/Level.h"
#include "Project/Scripts/Core/PlayerGrid.h"
#include "Project/Scripts/Core/Slot.h"
#include "Project/Scripts/Managers/GameManager.h"
#include "Project/Scripts/Managers/InputManager.h"
#include "Project/Scripts/Managers/PrestigePanel.h"
#include "Project/Scripts/Managers/SaveKeys.h"
#include "Project/Scripts/Managers/UIManager.h"
#include "platform/backends/sqlite/OpenPreferenceStore.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/debug/ScriptHooks.h"
#include "platform/input/Input.h"
#include "platform/render/ScreenDraw.h"

#include <vector>

namespace bench {

using Project::Scripts::Core::Circle;
using Project::Scripts::Core::Column;
using Project::Scripts::Core::Item;
using Project::Scripts::Core::PlayerGrid;
using Project::Scripts::Managers::GameManager;
using Project::Scripts::Managers::PrestigePanel;
using Project::Scripts::Managers::UIManager;
using Clock = TimedPrefsStore::Clock;
namespace SaveKeys = Project::Scripts::Managers::SaveKeys;

namespace {

constexpr int kMaxPauseFrames = 15;     // a player's pause between two taps, up to 0.25 s
constexpr int kMistakePercent = 5;      // taps on any column, fitting or not
constexpr int kCollectAfterFrames = 30; // the level-won panel is read before the reward is collected
constexpr int kGiveUpFrames = 1800;     // a level end that never reaches the upgrade panel

double Seconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

// Some ring takes a key of the level (the game's own ring choice).
bool Fits(const GameManager& game, int level) {
    const auto* layout = game.currentLevel.Get();
    return layout && Circle::FirstTaking(layout->circles, level);
}

} // namespace

TimedPlay::TimedPlay(const std::string& dataDirectory, uint64_t seed, const Progress& progress)
    : random_(static_cast<uint32_t>(seed)) {
    // As the front end starts a headless run, with silent devices.
    platform::Debug::SetConsoleLevel(platform::LogLevel::Info, false);
    platform::Screen::width = 540;
    platform::Screen::height = 1170;
    frontend::GameSession::Options setup;
    setup.seed = seed;
    auto store = std::make_unique<TimedPrefsStore>(OpenPreferenceStore(dataDirectory));
    store_ = store.get();
    setup.store = std::move(store);
    setup.dataDirectory = dataDirectory;
    setup.keepRecords = false;
    session_ = std::make_unique<frontend::GameSession>(std::move(setup));
    if (progress.columns > 0) SaveKeys::Set(SaveKeys::kColumnCount, progress.columns);
    if (progress.rows > 0) SaveKeys::Set(SaveKeys::kRowCount, progress.rows);
    if (progress.tutorialDone)
        SaveKeys::Set(SaveKeys::kTutorial, Project::Scripts::Managers::TutorialStep::UpgradesPassed);
    // Added before anything else hooks these phases, so they run first in them.
    Runtime().AddHook(platform::FramePhase::Gui, GuiHook, this);
    Runtime().AddHook(platform::FramePhase::EndOfFrame, EndOfFrameHook, this);
    platform::ScreenDraw::EnsureInstalled();
    platform::SceneManager::LoadNow(0);
}

TimedPlay::~TimedPlay() {
    Runtime().SendQuit();
    Runtime().RemoveHook(platform::FramePhase::Gui, GuiHook, this);
    Runtime().RemoveHook(platform::FramePhase::EndOfFrame, EndOfFrameHook, this);
    session_.reset(); // the scene ends, then the store closes
}

void TimedPlay::GuiHook(void* self) {
    static_cast<TimedPlay*>(self)->guiReached_ = Clock::now();
}

void TimedPlay::EndOfFrameHook(void* self) {
    static_cast<TimedPlay*>(self)->endOfFrameReached_ = Clock::now();
}

TimedPlay::Phase TimedPlay::CurrentPhase() const {
    if (newScene_) return Phase::NewScene;
    const GameManager* game = platform::FindObjectOfType<GameManager>();
    if (!game) return Phase::Play;
    if (game->gameState == GameManager::GameState::Succeed ||
        game->gameState == GameManager::GameState::Stuck)
        return Phase::LevelEnd;
    // A merge that ends after the level was won sets the state back to Playing, while taps stay
    // off and the level-won panel, then the upgrade panel, is up: the player sees the level's end.
    if (const UIManager* ui = platform::FindObjectOfType<UIManager>()) {
        const platform::GameObject* won = ui->SucceedPanel.Get();
        const PrestigePanel* upgrades = ui->prestigePanel.Get();
        if ((won && won->activeInHierarchy()) || (upgrades && upgrades->gameObject().activeInHierarchy()))
            return Phase::LevelEnd;
    }
    const PlayerGrid* grid = platform::FindObjectOfType<PlayerGrid>();
    return grid && grid->IsBuilding() ? Phase::Building : Phase::Play;
}

void TimedPlay::Tap() {
    if (releasePending_) {
        platform::Input::FeedPointerUp(releaseAt_);
        releasePending_ = false;
        return;
    }
    if (Project::Scripts::Managers::InputManager::TapsLocked())
        return; // the game takes no tap now: wait, as a player waits for the keys to settle
    if (pauseFrames_ > 0) {
        --pauseFrames_;
        return;
    }
    const GameManager* game = platform::FindObjectOfType<GameManager>();
    const PlayerGrid* grid = platform::FindObjectOfType<PlayerGrid>();
    const platform::ScriptHooks::ColumnLocator locate = platform::ScriptHooks::GetColumnLocator();
    if (!game || !grid || !locate) return;

    std::vector<int>& fitting = fitting_;
    std::vector<int>& all = all_;
    fitting.clear();
    all.clear();
    for (size_t c = 0; c < grid->columns.size(); ++c) {
        const Column* column = grid->columns[c].Get();
        // The key a tap on the column sends.
        const Item* sent = column ? PlayerGrid::KeySent(*column) : nullptr;
        if (!sent) continue;
        all.push_back(static_cast<int>(c));
        if (Fits(*game, sent->currentLevel)) fitting.push_back(static_cast<int>(c));
    }
    const bool mistake = std::uniform_int_distribution<int>(0, 99)(random_) < kMistakePercent;
    const std::vector<int>& choices = fitting.empty() || mistake ? all : fitting;
    if (choices.empty()) return;
    const int column = choices[std::uniform_int_distribution<size_t>(0, choices.size() - 1)(random_)];
    glm::vec2 point;
    if (!locate(column, point)) return;
    platform::Input::FeedPointerDown(point);
    releasePending_ = true;
    releaseAt_ = point;
    pauseFrames_ = std::uniform_int_distribution<int>(0, kMaxPauseFrames)(random_);
    ++taps_;
}

void TimedPlay::AdvanceLevelEnd() {
    if (releasePending_) {
        platform::Input::FeedPointerUp(releaseAt_);
        releasePending_ = false;
    }
    ++levelEndFrames_;
    GameManager* game = platform::FindObjectOfType<GameManager>();
    const UIManager* ui = platform::FindObjectOfType<UIManager>();
    if (!game || !ui) return;
    // What the prestige button does.
    if (levelEndFrames_ == kCollectAfterFrames) game->PrestigeStart();
    PrestigePanel* panel = ui->prestigePanel.Get();
    const bool upgrading = panel && panel->gameObject().activeInHierarchy();
    if (!upgrading && levelEndFrames_ < kGiveUpFrames) return;
    // The upgrade panel: one purchase a frame (each refused without the money), in turn.
    if (upgrading && upgradeStep_ < 3) {
        switch ((levelsFinished_ + upgradeStep_) % 3) {
        case 0:
            panel->UpdateColumnLevel();
            break;
        case 1:
            panel->UpdateRowLevel();
            break;
        default:
            panel->UpdateMinItemLevel();
            break;
        }
        panel->PassTutorial();
        ++upgradeStep_;
        return;
    }
    NextLevel();
}

int TimedPlay::AddColumnCopies(int copies) {
    PlayerGrid* grid = platform::FindObjectOfType<PlayerGrid>();
    if (!grid || grid->columns.empty()) return 0;
    std::vector<platform::GameObject*> originals;
    for (const platform::Ref<Column>& column : grid->columns)
        if (Column* c = column.Get()) originals.push_back(&c->gameObject());
    const float width = static_cast<float>(originals.size()) * grid->columnOffset;
    int slots = 0;
    for (int copy = 1; copy <= copies; ++copy)
        for (platform::GameObject* original : originals) {
            platform::GameObject& clone = Runtime().scene().Instantiate(*original, &grid->transform());
            // Beside the board, alternately right and left of it.
            const float side = copy % 2 == 1 ? 1.0f : -1.0f;
            const float shift = side * width * static_cast<float>((copy + 1) / 2);
            clone.transform().SetLocalPosition(original->transform().GetLocalPosition() +
                                               glm::vec3(shift, 0, 0));
            if (const Column* column = clone.GetComponent<Column>())
                slots += static_cast<int>(column->mySlots.size());
        }
    return slots;
}

void TimedPlay::NextLevel() {
    GameManager* game = platform::FindObjectOfType<GameManager>();
    if (!game || reloadRequested_) return;
    const Clock::time_point begin = Clock::now();
    game->LoadLevel(false);
    loadLevelSeconds_ = Seconds(begin, Clock::now());
    reloadRequested_ = true;
}

TimedPlay::Frame TimedPlay::Step() {
    Frame frame;
    frame.phase = CurrentPhase();
    frame.level = levelsFinished_;
    // A scene that goes at the end of this frame takes no more input.
    if (!reloadRequested_ && frame.phase == Phase::Play) Tap();
    if (!reloadRequested_ && frame.phase == Phase::LevelEnd) AdvanceLevelEnd();
    const bool reload = reloadRequested_;
    if (reload) frame.phase = Phase::Reload;

    store_->BeginFrame();
    const uint64_t allocationsBefore = support::AllocationCounter::Count();
    const Clock::time_point begin = Clock::now();
    Runtime().Tick(platform::Time::kFixedDelta);
    const Clock::time_point end = Clock::now();
    frame.allocations = support::AllocationCounter::Count() - allocationsBefore;
    frame.logicSeconds = Seconds(begin, guiReached_);
    frame.tickSeconds = Seconds(begin, end);
    frame.store = store_->Frame();

    newScene_ = reload;
    if (reload) {
        frame.reloadSeconds = loadLevelSeconds_ + Seconds(endOfFrameReached_, end);
        reloadRequested_ = false;
        levelEndFrames_ = 0;
        upgradeStep_ = 0;
        pauseFrames_ = 0;
        ++levelsFinished_;
    }
    return frame;
}

} // namespace bench
