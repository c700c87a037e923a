// The GBK text primitives over arbitrary texts, positions and counts.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_fields.h"
#include "text/text_primitives.h"

using text::char_of_code;
using text::find_in_text;
using text::find_last_in_text;
using text::hex_of;
using text::left_part;
using text::length_of_text;
using text::lower_case_text;
using text::middle_part;
using text::number_to_text;
using text::remove_blanks;
using text::replace_in_text;
using text::right_part;
using text::split_at;
using text::Text;
using text::text_to_integer;
using text::trim_blanks;

// Fields are the text, a searched text, a replacement, a number that serves as start, count or
// code, and a case flag.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::string> fields = fuzz_fields(data, size, 5);
  const Text& t = fields[0];
  const Text& s = fields[1];
  const Text& r = fields[2];
  const int32_t n = fuzz_number(fields[3]);
  const bool ignore_case = !fields[4].empty() && (fields[4][0] & 1);
  const int32_t length = length_of_text(t);

  const int32_t found = find_in_text(t, s, n, ignore_case);
  // A hit is a 1-based position where all of s lies within t. With t of length 5 and s of length
  // 2, found is at most 4.
  FUZZ_CHECK(found == -1 || (found >= 1 && found + length_of_text(s) - 1 <= length));
  // Only when case is minded must the characters at found equal s exactly; ignoring case, they may
  // differ in case.
  if (found != -1 && !ignore_case) FUZZ_CHECK(middle_part(t, found, length_of_text(s)) == s);
  const int32_t last = find_last_in_text(t, s, n, ignore_case);
  FUZZ_CHECK(last == -1 || (last >= 1 && last + length_of_text(s) - 1 <= length));
  (void)find_last_in_text(t, s, std::nullopt, ignore_case);

  // n may be negative, zero or past the end, and the parts taken must still never outgrow t.
  FUZZ_CHECK(length_of_text(left_part(t, n)) <= length);
  FUZZ_CHECK(length_of_text(right_part(t, n)) <= length);
  FUZZ_CHECK(length_of_text(middle_part(t, n, n)) <= length);
  (void)replace_in_text(t, s, r, n, n, ignore_case);
  (void)replace_in_text(t, s, r, n, std::nullopt, !ignore_case);
  // Splitting must never give a piece longer than t, whatever s is, empty included.
  for (const Text& piece : split_at(t, s)) FUZZ_CHECK(length_of_text(piece) <= length);
  // Lowering case must keep the character count unchanged.
  FUZZ_CHECK(length_of_text(lower_case_text(t)) == length);
  FUZZ_CHECK(length_of_text(trim_blanks(t)) <= length);
  FUZZ_CHECK(length_of_text(remove_blanks(t)) <= length);
  (void)text_to_integer(t);
  (void)char_of_code(n);
  (void)hex_of(n);
  (void)number_to_text(n);
  (void)number_to_text(static_cast<double>(n) / 7);
  return 0;
}
