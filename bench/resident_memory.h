#pragma once

#include <fstream>
#include <string>

// A figure of this process's /proc/self/status in kilobytes, e.g. "VmRSS" (resident now) or
// "VmHWM" (resident at its peak); -1 when absent.
inline long status_kilobytes(const std::string& field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with(field + ":")) return std::stol(line.substr(field.size() + 1));
  }
  return -1;
}
