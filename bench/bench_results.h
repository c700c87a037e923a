#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

// Prints as the console reporter does and keeps the seconds per iteration of each benchmark,
// by name, for the figures a program prints after its runs; with repetitions, the fastest.
class RecordingReporter : public benchmark::ConsoleReporter {
 public:
  RecordingReporter() : ConsoleReporter(OO_Tabular) {}  // no colours: bench/compare reads the log

  std::map<std::string, double> seconds;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration && !run.error_occurred && run.iterations > 0) {
        const double per_iteration =
            run.real_accumulated_time / static_cast<double>(run.iterations);
        // Of repeated runs the fastest counts: on a shared machine the slower ones measure the
        // other programs too.
        const auto [kept, first] = seconds.try_emplace(run.benchmark_name(), per_iteration);
        if (!first) kept->second = std::min(kept->second, per_iteration);
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

// One figure for bench/compare, which reads the lines starting with "RESULT".
inline void print_result(const std::string& name, double value) {
  std::printf("RESULT %s %.9g\n", name.c_str(), value);
}
