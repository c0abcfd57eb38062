#include "Project/Scripts/Managers/SaveKeys.h"

#include "platform/prefs/PlayerPrefs.h"

#include <deque>
#include <string>

namespace Project::Scripts::Managers::SaveKeys {

namespace {

// The names of one ring's keys and the records that view them. A deque never moves what it
// holds, so the views stay valid while more rings are named.
struct RingNames {
    std::string values;
    std::string forward;
    std::string last;
    RingKeys keys;
};

} // namespace

const RingKeys& Ring(size_t index) {
    static std::deque<RingNames> rings;
    while (rings.size() <= index) {
        const size_t i = rings.size();
        const std::string prefix = "Circle" + std::to_string(i);
        RingNames& ring = rings.emplace_back();
        ring.values = prefix + "Values";
        ring.forward = prefix + "ValuesForward";
        ring.last = prefix + "LastValue";
        ring.keys = {{ring.values}, {ring.forward}, {ring.last, i == 0}};
    }
    return rings[index].keys;
}

std::vector<int32_t> Get(const ListKey<Numbers>& key) {
    return platform::PlayerPrefs::GetIntArray(key.name);
}

std::vector<bool> Get(const ListKey<Flags>& key) {
    return platform::PlayerPrefs::GetBoolArray(key.name);
}

void Set(const ListKey<Numbers>& key, std::span<const int32_t> values) {
    platform::PlayerPrefs::SetIntArray(key.name, values);
}

void Set(const ListKey<Flags>& key, std::span<const bool> values) {
    platform::PlayerPrefs::SetBoolArray(key.name, values);
}

void KeepSwitchesEraseRest() {
    // What each switch holds, as the number it is (a text reads as 0, as it always has).
    std::array<std::optional<int32_t>, kSwitchNames.size()> kept;
    for (size_t i = 0; i < kept.size(); ++i)
        if (platform::PlayerPrefs::HasKey(kSwitchNames[i]))
            kept[i] = platform::PlayerPrefs::GetInt(kSwitchNames[i], 0);
    platform::PlayerPrefs::Batch batch;
    platform::PlayerPrefs::DeleteAll();
    for (size_t i = 0; i < kept.size(); ++i)
        if (kept[i]) platform::PlayerPrefs::SetInt(kSwitchNames[i], *kept[i]);
}

} // namespace Project::Scripts::Managers::SaveKeys
