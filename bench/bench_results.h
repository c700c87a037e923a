#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

// Prints as the console reporter does and keeps the seconds per iteration of each benchmark,
// by name, for the figures a program prints after its runs.
class RecordingReporter : public benchmark::ConsoleReporter {
 public:
  RecordingReporter() : ConsoleReporter(OO_Tabular) {}  // no colours: bench/compare reads the log

  std::map<std::string, double> seconds;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration && !run.error_occurred && run.iterations > 0) {
        seconds[run.benchmark_name()] =
            run.real_accumulated_time / static_cast<double>(run.iterations);
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

// One figure for bench/compare, which reads the lines starting with "RESULT".
inline void print_result(const std::string& name, double value) {
  std::printf("RESULT %s %.9g\n", name.c_str(), value);
}
