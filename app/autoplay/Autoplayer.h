// Autoplayer: plays the game through the pointer, as a player would, one frame at a time.
//
// Strategy, each time the game takes a tap: tap the column whose front key, sent to the ring it
// would go to, makes a merge; else one that gets an equal neighbour; else any key that fits
// (ties broken by the seed); a key whose ring still turns (a merge may be coming) waits. When the
// level is won it taps the prestige button, waits for the reward, buys the cheapest upgrade the
// money pays for, and taps "NEXT LEVEL".
//
// Every tap is a pointer press and a release a frame later at a screen point: a column's front
// key where the game's column locator says, a button at the centre of its rectangle. It keeps a
// record per level and checks each level's money: the change is the payouts less the purchases.
#pragma once

#include "platform/core/Object.h"

#include <cstdint>
#include <glm/glm.hpp>
#include <random>
#include <string>
#include <vector>

namespace platform {
class Scene;
}

namespace frontend {

class Autoplayer {
public:
    struct Level {
        int number = 0; // as the player sees it, from 1
        int taps = 0;
        int64_t merges = 0;
        int64_t income = 0;    // paid by the reward collection
        int64_t purchases = 0; // spent on upgrades
        int32_t moneyAtStart = 0;
        int32_t money = 0; // at the end of the level, after the purchase
        std::vector<std::string> bought;
        int frames = 0;
    };

    explicit Autoplayer(uint64_t seed) : random_(seed) {}

    // Before each frame: presses or releases the pointer for the step at hand.
    void BeforeFrame(platform::Scene& scene);
    // After each frame, given the merges counted so far; true when a new level began this frame.
    bool AfterFrame(platform::Scene& scene, int64_t merges, std::vector<std::string>& violations);

    const std::vector<Level>& Finished() const { return finished_; }
    // Set when the game stopped answering (a step did not end in time); the run cannot go on.
    const std::string& Stall() const { return stall_; }

private:
    enum class Step { Wait, Play, Won, Collecting, Shopping, Leaving };

    void Play(platform::Scene& scene);
    void Collect(platform::Scene& scene);
    void Shop(platform::Scene& scene);
    void Tap(glm::vec2 point);
    bool Click(platform::Scene& scene, const char* name);
    void Next(Step step);

    std::mt19937_64 random_;
    Step step_ = Step::Wait;
    int stepFrames_ = 0; // frames spent in the current step
    bool releasePending_ = false;
    glm::vec2 pointer_{0};
    platform::ObjectId manager_; // the GameManager of the level in play
    Level level_;
    int64_t mergesAtStart_ = 0;
    bool playing_ = false; // a level is in play (level_ is being recorded)
    std::vector<Level> finished_;
    std::string stall_;
};

} // namespace frontend
