#pragma once

#include <fstream>
#include <string>

namespace test_support {

// AddressSanitizer keeps freed memory in quarantine and shadows the rest, so resident figures
// say nothing of the program's own heap under it.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kResidentFiguresSkewed = true;
#elif defined(__has_feature)
inline constexpr bool kResidentFiguresSkewed = __has_feature(address_sanitizer);
#else
inline constexpr bool kResidentFiguresSkewed = false;
#endif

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
