#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Cuts a fuzzer input into `count` texts at zero bytes; texts the input runs out before are
// empty and bytes behind the last one are ignored. A text never holds a zero byte, so it is the
// one byte that can separate them without being part of one.
inline std::vector<std::string> fuzz_fields(const uint8_t* data, size_t size, size_t count) {
  std::vector<std::string> fields;
  const std::string input(reinterpret_cast<const char*>(data), size);
  size_t start = 0;
  while (fields.size() < count) {
    if (start > input.size()) {
      fields.emplace_back();
      continue;
    }
    const size_t end = std::min(input.find('\0', start), input.size());
    fields.push_back(input.substr(start, end - start));
    start = end + 1;
  }
  return fields;
}

// A signed number taken from the first bytes of a field, small enough to stay near the texts'
// lengths most of the time and reach the ends of the 32-bit range now and then.
inline int32_t fuzz_number(const std::string& field) {
  int32_t value = 0;
  for (size_t i = 0; i < field.size() && i < 4; ++i) {
    value = static_cast<int32_t>((static_cast<uint32_t>(value) << 8) |
                                 static_cast<unsigned char>(field[i]));
  }
  return field.size() <= 1 ? static_cast<int8_t>(value) : value;
}

// Stops the fuzzer with a finding when a property the code promises does not hold.
#define FUZZ_CHECK(condition)           \
  do {                                  \
    if (!(condition)) __builtin_trap(); \
  } while (false)
