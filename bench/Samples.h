// Samples: measured values (seconds, counts) and the order statistics the benchmarks report.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace bench {

class Samples {
public:
    void Add(double value) { values_.push_back(value); }
    size_t Size() const { return values_.size(); }
    bool Empty() const { return values_.empty(); }

    // The value below which the fraction `q` (0 to 1) of the samples lie (nearest rank); 0 when empty.
    double Quantile(double q) const {
        if (values_.empty()) return 0;
        std::vector<double> sorted = values_;
        std::sort(sorted.begin(), sorted.end());
        const auto rank = static_cast<size_t>(q * static_cast<double>(sorted.size() - 1) + 0.5);
        return sorted[std::min(rank, sorted.size() - 1)];
    }
    double Median() const { return Quantile(0.5); }
    double Max() const { return values_.empty() ? 0 : *std::max_element(values_.begin(), values_.end()); }
    double Sum() const {
        double sum = 0;
        for (double v : values_)
            sum += v;
        return sum;
    }
    // How many samples are above `limit`.
    size_t CountAbove(double limit) const {
        return static_cast<size_t>(
            std::count_if(values_.begin(), values_.end(), [&](double v) { return v > limit; }));
    }

private:
    std::vector<double> values_;
};

} // namespace bench
