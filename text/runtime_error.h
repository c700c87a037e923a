#pragma once

#include <cstdint>

#include "text/text.h"

namespace text {

// The numbers of the runtime errors a TextArray raises on an index outside it.
inline constexpr int32_t kIndexAboveRange = 1;
inline constexpr int32_t kIndexBelowOne = 4;
// Kept for the general interface; the program does not raise them.
inline constexpr int32_t kStackErrorAfterCall = 6;
inline constexpr int32_t kChoiceIndexOutOfRange = 9;

// The message of a runtime error number, in GBK; empty for a number the program never raises.
Text runtime_error_message(int32_t number);

// Shows a runtime error and ends the process with status 255; never returns. The reporter set
// last does the showing; without one the message goes to standard error.
[[noreturn]] void raise_runtime_error(int32_t number);

// A reporter shows the error (number, GBK message) and ends the process itself.
using RuntimeErrorReporter = void (*)(int32_t number, const Text& message);
void set_runtime_error_reporter(RuntimeErrorReporter reporter);

}  // namespace text
