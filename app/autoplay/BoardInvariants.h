// BoardInvariants: what must hold on the board after every frame of play. Check() appends one
// line per broken rule to `violations`:
//
//   rings   the order and the places have N entries each and name the same key at every place;
//           keys that entered at the front stand before those that entered at the back, and in the
//           frame a key enters (and none leaves) they are packed at the two ends; a key on a ring
//           is live, shown while the level is played, knows its ring, lies in the ring's band (one above it
//           only while it leaves for the next ring) and never drops a level while it stays there
//   grid    a key in a slot is shown (while the level is played) and on no ring; pooled keys are hidden and
//   nowhere else; no
//           key stands in two places; keys are never destroyed during a level
//   money   GameManager.currency equals the saved "Currency"; the spawn band is not empty
//
// Merges() counts the merges seen so far: each rise of a key's level while it stays on a ring.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace platform {
class Scene;
}

namespace frontend {

class BoardInvariants {
public:
    // A new level (scene load): forgets what it knew of the last one. `restored` names the rings
    // (by index) whose keys the level puts back from a save in the layout they were saved in.
    void StartLevel(std::set<int> restored);
    void Check(platform::Scene& scene, std::vector<std::string>& violations);
    int64_t Merges() const { return merges_; }

private:
    struct OnRing {
        const void* ring = nullptr;
        int32_t level = 0;
    };
    std::map<uint64_t, OnRing> onRings_; // by key id: where each ring key stood last frame
    std::set<int> restored_;
    size_t keys_ = 0; // keys in the scene at the last count
    int64_t frames_ = 0;
    int64_t merges_ = 0;
};

} // namespace frontend
