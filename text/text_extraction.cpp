#include "text/text_extraction.h"

#include <string_view>
#include <unordered_set>

#include "text/code_page.h"
#include "text/text_primitives.h"

namespace text {

namespace {

// Markers are written by callers as program literals; "#引号" lets them spell a double quote
// without escaping it.
Text with_quotes(const Text& marker) {
  static const Text kQuoteMarker = gbk_from_utf8("#引号");
  return replace_in_text(marker, kQuoteMarker, "\"");
}

}  // namespace

Text get_middle_text(const Text& text, const Text& left_marker, const Text& right_marker,
                     int32_t start, bool ignore_case) {
  const Text left = with_quotes(left_marker);
  const Text right = with_quotes(right_marker);
  int32_t begin = find_in_text(text, left, start, ignore_case);
  if (begin == -1) return {};
  begin += length_of_text(left);
  // The right marker is looked for only behind the left one, so the two never overlap.
  const int32_t end = find_in_text(text, right, begin, ignore_case);
  if (end == -1) return {};
  return middle_part(text, begin, end - begin);
}

Text header_value(const Text& t) {
  const int32_t colon = find_in_text(t, ":");
  if (colon == -1) return {};
  return trim_blanks(right_part(t, length_of_text(t) - colon));
}

int32_t find_in_array(const TextArray& a, const Text& t) {
  for (int32_t i = 1; i <= element_count(a); ++i) {
    if (texts_equal(a[i], t)) return i;
  }
  return -1;
}

Text dedupe_list(const Text& list, const Text& separator) {
  // A set of the items seen gives what a scan of the items kept so far gives, in linear time.
  std::unordered_set<std::string_view> seen;
  const TextArray pieces = split_at(list, separator);
  Text out;
  out.reserve(list.size() + separator.size());
  for (const Text& piece : pieces) {
    if (!seen.insert(piece).second) continue;
    out += piece;
    out += separator;
  }
  return left_part(out, length_of_text(out) - length_of_text(separator));
}

}  // namespace text
