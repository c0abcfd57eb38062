// TimedPlay: the real game scene, headless at the fixed delta, played by a simple player that
// taps through the real pointer path (platform::Input, fed at the screen point of a column's
// front-slot key as the script driver's column locator gives it), collects the reward of every won level,
// buys what the upgrade panel offers, and goes on to the next level. The preference store is the
// game's own SQLite file in a directory of the caller's, behind a TimedPrefsStore.
//
//   Step()       one frame: the player's input, then Runtime::Tick, measured
//   NextLevel()  reloads the scene at the next Step ("NEXT LEVEL")
//
// The player taps a column whose sent key some ring takes, chosen at random (seeded), after a
// short pause; now and then it taps any column, as a player's mistakes do. With no move left it
// taps anyway, which lets the game find that the level is over.
#pragma once

#include "bench/TimedPrefsStore.h"

#include "app/GameSession.h"

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace bench {

class TimedPlay {
public:
    // What the game was doing in a frame.
    enum class Phase {
        Building, // the grid is being laid out slot by slot (the start of a level)
        Play,     // taps are taken
        LevelEnd, // won: the level-won panel, the reward collection, the upgrade panel
        Reload,   // the frame at whose end the scene was loaded again
        NewScene, // the first frame of a loaded scene (every Start)
    };

    struct Frame {
        Phase phase = Phase::Play;
        int level = 0;            // levels finished before this frame (0 during the first)
        double logicSeconds = 0;  // Tick up to the Gui phase: Start, input, Update, routines,
                                  // tweens, LateUpdate, OnGUI
        double tickSeconds = 0;   // the whole headless frame (draw lists and frame end included)
        double reloadSeconds = 0; // Reload: LoadLevel and the scene load at the frame's end
        uint64_t allocations = 0; // heap allocations during the Tick
        TimedPrefsStore::FrameRecord store;

        // Taps were taken, in a level from `firstWarmLevel` on (the levels before warm every pool
        // and cache up): the frames of steady play, which the per-frame figures are about.
        bool SteadyPlay(int firstWarmLevel) const { return phase == Phase::Play && level >= firstWarmLevel; }
        // The board was saved (a merge, or the level's end).
        bool Saved() const { return store.touchedRings; }
    };

    // The saved progress the run starts from; zero leaves a value unset (a new player's).
    struct Progress {
        int columns = 0; // "ColumnCount", clamped by the game to its grid limits
        int rows = 0;    // "RowCount"
        bool tutorialDone = false;
    };

    // Plays in `dataDirectory` (the preference file lives there) with the run's `seed`.
    TimedPlay(const std::string& dataDirectory, uint64_t seed) : TimedPlay(dataDirectory, seed, Progress()) {}
    TimedPlay(const std::string& dataDirectory, uint64_t seed, const Progress& progress);
    ~TimedPlay();
    TimedPlay(const TimedPlay&) = delete;
    TimedPlay& operator=(const TimedPlay&) = delete;

    Frame Step();
    // Loads the next level at the next Step, as the upgrade panel's "NEXT LEVEL" does.
    void NextLevel();

    // Lays copies of the grid's columns (their slots and keys) beside the board, `copies` times, as
    // a board that many times wider would hold: objects the game does not play with, for the cost
    // of a larger scene. Call it once the grid is laid out (Phase::Play); returns the slots added.
    int AddColumnCopies(int copies);

    int LevelsFinished() const { return levelsFinished_; }
    int Taps() const { return taps_; }
    platform::Runtime& Runtime() { return session_->Runtime(); }

private:
    static void GuiHook(void* self);
    static void EndOfFrameHook(void* self);
    Phase CurrentPhase() const;
    void Tap();
    void AdvanceLevelEnd();

    TimedPrefsStore* store_ = nullptr; // owned by PlayerPrefs
    std::unique_ptr<frontend::GameSession> session_;
    std::mt19937 random_;
    TimedPrefsStore::Clock::time_point guiReached_{};
    TimedPrefsStore::Clock::time_point endOfFrameReached_{};
    bool releasePending_ = false;
    glm::vec2 releaseAt_{0};
    int pauseFrames_ = 0;
    int levelEndFrames_ = 0; // frames since the level was won
    int upgradeStep_ = 0;
    bool reloadRequested_ = false;
    double loadLevelSeconds_ = 0;
    bool newScene_ = true;
    std::vector<int> fitting_, all_; // columns to choose from, kept for their capacity
    int levelsFinished_ = 0;
    int taps_ = 0;
};

} // namespace bench
