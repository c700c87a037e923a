// The helpers that cut values out of header lines, URLs and cookie lists.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_fields.h"
#include "text/text_extraction.h"
#include "text/text_primitives.h"

using text::dedupe_list;
using text::find_in_array;
using text::get_middle_text;
using text::header_value;
using text::split_at;
using text::Text;
using text::TextArray;

// The five fields are the searched text, two marker texts, a start position and a case flag. The
// flag comes from the low bit of the fifth field's first byte, and an empty fifth field minds
// case.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::string> fields = fuzz_fields(data, size, 5);
  const Text& t = fields[0];
  const Text& left = fields[1];
  const Text& right = fields[2];
  const int32_t start = fuzz_number(fields[3]);
  const bool ignore_case = !fields[4].empty() && (fields[4][0] & 1);

  const Text middle = get_middle_text(t, left, right, start, ignore_case);
  FUZZ_CHECK(middle.size() <= t.size());
  // The cut-out middle must be part of t, so it is never longer; an empty middle is found at 0.
  FUZZ_CHECK(t.find(middle) != std::string::npos);
  FUZZ_CHECK(header_value(t).size() <= t.size());
  const Text deduped = dedupe_list(t, left);
  FUZZ_CHECK(deduped.size() <= t.size());
  const TextArray pieces = split_at(t, left);
  // Pieces are numbered from 1. Each piece must be found at its own index or earlier, where an
  // equal piece comes first.
  for (int32_t i = 1; i <= pieces.count(); ++i) FUZZ_CHECK(find_in_array(pieces, pieces[i]) <= i);
  return 0;
}
