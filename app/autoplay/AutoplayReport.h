// AutoplayReport: what an autoplayed run tells: one line per level, a summary, and an SVG chart
// of money (left axis) and taps (right axis) per level that a designer can read at a glance.
#pragma once

#include "app/autoplay/Autoplayer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace frontend {

class AutoplayReport {
public:
    // "level 3: 41 taps, 12 merges, income 86, money 120, bought row"
    static std::string LevelLine(const Autoplayer::Level& level);
    // "autoplay: 20 levels, ... 0 violations in 51234 frames"
    static std::string Summary(const std::vector<Autoplayer::Level>& levels, int64_t violations,
                               int64_t frames);
    // The chart as SVG text; `title` heads it.
    static std::string Chart(const std::vector<Autoplayer::Level>& levels, const std::string& title);
    // Writes the chart; false with the reason in `error`.
    static bool WriteChart(const std::string& path, const std::vector<Autoplayer::Level>& levels,
                           const std::string& title, std::string& error);
};

} // namespace frontend
