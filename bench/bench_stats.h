// The figures of a benchmark: every measurement keeps its samples, one a
// run, and is summed up as median, min and max. The table they go into is
// bench_report.h.
#pragma once

#include <map>
#include <string>
#include <vector>

struct Summary {
    int count = 0;  // 0: nothing was measured
    double median = 0;
    double min = 0;
    double max = 0;
};

// The median (the mean of the middle two for an even count), min and max.
Summary Summarise(std::vector<double> samples);

// Samples by figure, then by program ("ornivad", "dialog", "whiptail").
struct BenchFigures {
    std::map<std::string, std::map<std::string, std::vector<double>>> samples;
    // The bytes of one main-menu move by program, as sent, kept from the
    // last run to show in the report where the bytes go.
    std::map<std::string, std::string> menuMoveBytes;
    // The same for one scroll of a long list's window by one line.
    std::map<std::string, std::string> scrollBytes;
};

void AddSample(BenchFigures& figures, const std::string& figure, const std::string& program, double value);
Summary SummaryOf(const BenchFigures& figures, const std::string& figure, const std::string& program);
