// SceneFixture: what the scene tests of the game share (tests/board/GameSceneFixture.h,
// tests/reward/RewardSceneFixture.h). The game session as a headless run sets it up (GameSession:
// an empty store in memory, silent outputs behind their recorders, the runtime with the fixture's
// seed), then the real game scene built from the game's designer data, which a test may change
// before BuildScene(), ticked at the fixed delta.
//
// Header only, so that every test program that compiles a fixture has it without a source of its
// own; the programs link `frontend` (GameSession) and `game`.
#pragma once

#include "app/GameSession.h"

#include "Project/Scenes/DesignerData.h"
#include "Project/Scenes/GameScene.h"
#include "Project/Scripts/Core/Circle.h"
#include "Project/Scripts/Core/Item.h"
#include "Project/Scripts/Core/Level.h"
#include "Project/Scripts/Core/PlayerGrid.h"
#include "Project/Scripts/Managers/GameManager.h"
#include "Project/Scripts/Managers/SfxManager.h"
#include "Publisher/Pallix.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/prefs/PlayerPrefs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace scene_test {

// The game's types every scene test names; a fixture's namespace takes them with `using namespace`.
using Project::Scenes::DesignerData;
using Project::Scripts::Core::Circle;
using Project::Scripts::Core::Item;
using Project::Scripts::Core::Level;
using Project::Scripts::Core::PlayerGrid;
using Project::Scripts::Managers::GameManager;

class SceneFixture : public ::testing::Test {
protected:
    explicit SceneFixture(uint64_t seed)
        : seed_(seed), session_(SessionOptions(seed)), runtime(session_.runtime), haptics(session_.haptics),
          audio(session_.audio) {}

    void SetUp() override {
        // A test that starts afresh within itself (TearDown, then SetUp) gets a new runtime on an
        // empty store, as the session made them.
        if (!runtime) {
            runtime = std::make_unique<platform::Runtime>(seed_);
            platform::PlayerPrefs::SetStore(nullptr);
        }
        data_ = DesignerData::LoadGameData();
        ASSERT_TRUE(data_.Valid()) << data_.problems.front();
        platform::Haptics::SetEnabled(true);
        Project::Scripts::Managers::SfxManager::ClearHistory();
        Pallix::ResetForTests();
    }
    void TearDown() override {
        runtime.reset();
        sceneData() = nullptr;
    }

    // The data the scene is built from; change it before the scene is built.
    DesignerData& Data() { return data_; }
    // Builds the game scene from Data() as build index 0 (the creation steps run).
    void BuildScene() {
        sceneData() = &data_;
        platform::SceneManager::RegisterScene(
            0, "Game", [](platform::Scene& scene) { Project::Scenes::BuildGameScene(scene, *sceneData()); });
        platform::SceneManager::LoadNow(0);
    }
    // Ticks at the fixed delta; AfterFrame runs after every frame.
    void Tick(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            runtime->Tick(platform::Time::kFixedDelta);
            AfterFrame();
        }
    }
    void TickSeconds(float seconds) {
        Tick(static_cast<int>(std::ceil(seconds / platform::Time::kFixedDelta)));
    }
    // What a fixture checks after each frame of Tick.
    virtual void AfterFrame() {}

    GameManager& Game() { return *platform::FindObjectOfType<GameManager>(); }
    PlayerGrid& Grid() { return *platform::FindObjectOfType<PlayerGrid>(); }
    // A ring of the level in play, by its position in the level's rings.
    Circle& Ring(size_t index) { return *Game().currentLevel->circles.at(index); }

    // Numbered sounds the game played since SetUp (SfxManager's record), and haptics requested.
    int CountSfx(int number) const {
        const auto& played = Project::Scripts::Managers::SfxManager::History();
        return static_cast<int>(
            std::count_if(played.begin(), played.end(), [&](const auto& p) { return p.number == number; }));
    }
    int CountHaptics(platform::HapticType type) const {
        return static_cast<int>(std::count(haptics.played.begin(), haptics.played.end(), type));
    }

    // Writes a ring's saved keys the way the game does, before the scene is built.
    static void SaveRing(int index, const std::vector<int32_t>& levels, const std::vector<bool>& forward,
                         std::optional<bool> insertToLeft = std::nullopt) {
        const std::string prefix = "Circle" + std::to_string(index);
        platform::PlayerPrefs::SetIntArray(prefix + "Values", levels);
        std::unique_ptr<bool[]> flags(new bool[forward.size() + 1]());
        for (size_t k = 0; k < forward.size(); ++k)
            flags[k] = forward[k];
        platform::PlayerPrefs::SetBoolArray(prefix + "ValuesForward",
                                            std::span<const bool>(flags.get(), forward.size()));
        if (insertToLeft) platform::PlayerPrefs::SetBool(prefix + "LastValue", *insertToLeft);
    }

    platform::ScopedLogCapture log; // first: it sees the session start

private:
    static frontend::GameSession::Options SessionOptions(uint64_t seed) {
        frontend::GameSession::Options options;
        options.seed = seed;
        options.gameScenes = false; // BuildScene registers the test's own builder
        return options;
    }
    // The data the registered builder reads; a builder is a plain function.
    static const DesignerData*& sceneData() {
        static const DesignerData* data = nullptr;
        return data;
    }

    uint64_t seed_;
    frontend::GameSession session_;

protected:
    // The session's: a test may end the runtime and make another (a restart on the same store),
    // and read or clear what the outputs recorded.
    std::unique_ptr<platform::Runtime>& runtime;
    platform::HapticRecorder& haptics;
    platform::AudioRecorder& audio;

private:
    DesignerData data_;
};

} // namespace scene_test
