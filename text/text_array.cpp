/*
 * Turns a 1-based index into a vector offset; an out-of-range index ends the process instead.
 */
#include "text/text_array.h"

#include "text/runtime_error.h"

namespace text {

size_t TextArray::checked(int32_t index) const {
  if (index < 1) raise_runtime_error(kIndexBelowOne);
  if (index > count()) raise_runtime_error(kIndexAboveRange);
  return static_cast<size_t>(index - 1);
}

}  // namespace text
