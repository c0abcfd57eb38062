// BenchReport: the line a benchmark gives scripts/bench for the summary table, set as the
// benchmark's label: "figure|measured|goal|verdict". Commas are replaced by semicolons so that the
// label stays one field of Google Benchmark's CSV output.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace bench {

class BenchReport {
public:
    // `verdict`: "met", "missed", or "-" where the figure has no goal.
    static void Set(benchmark::State& state, const std::string& figure, const std::string& measured,
                    const std::string& goal, const std::string& verdict) {
        std::string label = figure + "|" + measured + "|" + goal + "|" + verdict;
        for (char& c : label)
            if (c == ',') c = ';';
        state.SetLabel(label);
    }
    static std::string Verdict(bool met) { return met ? "met" : "missed"; }
    // A number with `decimals` decimals.
    static std::string Number(double value, int decimals = 1) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
        return buffer;
    }
};

} // namespace bench
