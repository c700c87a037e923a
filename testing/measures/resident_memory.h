#pragma once

#include <fstream>
#include <string>

#include "testing/measures/sanitized_build.h"

namespace test_support {

// AddressSanitizer keeps freed memory in quarantine and shadows the rest, so resident figures
// say nothing of the program's own heap under it.
inline constexpr bool kResidentFiguresSkewed = kSanitizedBuild;

// A figure of this process's /proc/self/status in kilobytes, e.g. "VmRSS" (resident now) or
// "VmHWM" (resident at its peak); -1 when absent.
inline long status_kilobytes(const std::string& field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with(field + ":")) return std::stol(line.substr(field.size() + 1));
  }
  return -1;
}

}  // namespace test_support
