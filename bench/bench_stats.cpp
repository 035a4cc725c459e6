// Medians, minima and maxima of the samples kept for each figure.
#include "bench/bench_stats.h"

#include <algorithm>

// Sorts its own copy of the samples, so the caller's order stays as it was; the ends then give min
// and max. 4, 1, 3, 2 has median (2 + 3) / 2 = 2.5; no samples leave count 0.
Summary Summarise(std::vector<double> samples) {
    Summary summary;
    if (samples.empty()) return summary;
    std::sort(samples.begin(), samples.end());
    size_t n = samples.size();
    summary.count = static_cast<int>(n);
    summary.median = n % 2 == 1 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
    summary.min = samples.front();
    summary.max = samples.back();
    return summary;
}

// The first sample creates its figure and program entries; equal values are kept.
void AddSample(BenchFigures& figures, const std::string& figure, const std::string& program, double value) {
    figures.samples[figure][program].push_back(value);
}

// Looks up with find, since [] would insert and cannot be used on const maps.
Summary SummaryOf(const BenchFigures& figures, const std::string& figure, const std::string& program) {
    auto byFigure = figures.samples.find(figure);
    if (byFigure == figures.samples.end()) return Summary{};
    auto byProgram = byFigure->second.find(program);
    if (byProgram == byFigure->second.end()) return Summary{};
    return Summarise(byProgram->second);
}
