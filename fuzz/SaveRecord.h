// FuzzRecord: a save record with a field of every kind the savers handle, for the save targets.
#pragma once

#include "extension-library/DataController/IData.h"
#include "extension-library/DataController/RecordFields.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace fuzz {

enum class FuzzMode { Easy = 0, Hard = 2 };

struct FuzzStats {
    int best = 0;
    std::vector<float> times;
    static constexpr auto Fields() {
        using Extensions::Field;
        return std::tuple{Field("best", &FuzzStats::best), Field("times", &FuzzStats::times)};
    }
};

struct FuzzRecord : Extensions::IData {
    int level = 0;
    int64_t money = 0;
    uint8_t rows = 0;
    uint64_t seen = 0;
    double ratio = 0;
    bool sound = true;
    std::string name;
    FuzzMode mode = FuzzMode::Easy;
    std::vector<int> rings;
    std::vector<std::vector<bool>> flags;
    std::map<std::string, int> counters;
    std::optional<int> bonus;
    FuzzStats stats;
    std::vector<FuzzStats> history;

    void Init() override { level = 1; }
    static constexpr auto Fields() {
        using Extensions::Field;
        return std::tuple{Field("level", &FuzzRecord::level),       Field("money", &FuzzRecord::money),
                          Field("rows", &FuzzRecord::rows),         Field("seen", &FuzzRecord::seen),
                          Field("ratio", &FuzzRecord::ratio),       Field("sound", &FuzzRecord::sound),
                          Field("name", &FuzzRecord::name),         Field("mode", &FuzzRecord::mode),
                          Field("rings", &FuzzRecord::rings),       Field("flags", &FuzzRecord::flags),
                          Field("counters", &FuzzRecord::counters), Field("bonus", &FuzzRecord::bonus),
                          Field("stats", &FuzzRecord::stats),       Field("history", &FuzzRecord::history)};
    }
};

} // namespace fuzz
