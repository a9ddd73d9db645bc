// SPDX-License-Identifier: MIT
#pragma once
// Console output plus the real time of each benchmark, for the comparisons the
// benchmark programs print at the end. A benchmark is known by its function's name,
// followed by "/" and its arguments when it has any; with repetitions its median
// stands for it.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class RecordingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred) {
                continue;
            }
            std::string name = run.run_name.function_name;
            if (!run.run_name.args.empty()) {
                name += "/" + run.run_name.args;
            }
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") {
                continue;
            }
            if (run.run_type == Run::RT_Iteration && medians_.count(name) != 0) {
                continue;
            }
            times_[name] =
                run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            if (run.run_type == Run::RT_Aggregate) {
                medians_[name] = true;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Real time per iteration in seconds, or a negative value when it did not run.
    double seconds(const std::string& name) const {
        const auto it = times_.find(name);
        return it == times_.end() ? -1 : it->second;
    }
    bool isMedian(const std::string& name) const { return medians_.count(name) != 0; }

private:
    std::map<std::string, double> times_;
    std::map<std::string, bool> medians_;
};
