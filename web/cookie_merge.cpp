#include "web/cookie_merge.h"

#include <unordered_set>

#include "text/text_extraction.h"
#include "text/text_primitives.h"

namespace web {

using text::dedupe_list;
using text::element_count;
using text::find_in_text;
using text::left_part;
using text::length_of_text;
using text::remove_blanks;
using text::right_part;
using text::split_at;
using text::Text;
using text::TextArray;
using text::texts_equal;
using text::trim_blanks;

Text merge_cookies(Text& cookie_string, Text& new_cookies) {
  cookie_string = remove_blanks(cookie_string);
  new_cookies = remove_blanks(new_cookies);
  TextArray items = split_at(new_cookies, ";");
  // An earlier item is carried over only when no item so far, new or carried, has its name, so
  // of several earlier items with one name only the first survives. The set holds the names of
  // the items so far and answers what has_cookie_named would, without a scan per item.
  std::unordered_set<Text> names;
  for (const Text& item : items) names.insert(cookie_name(item));
  for (const Text& item : split_at(cookie_string, ";")) {
    if (names.insert(cookie_name(item)).second) items.append(item);
  }
  Text merged;
  for (const Text& item : items) {
    if (right_part(item, 8) == "=deleted") continue;
    merged += item;
    merged += "; ";
  }
  cookie_string = dedupe_list(left_part(merged, length_of_text(merged) - 2), "; ");
  return cookie_string;
}

Text cookie_name(const Text& item) {
  const int32_t equals = find_in_text(item, "=");
  if (equals == -1) return trim_blanks(item);
  return trim_blanks(left_part(item, equals - 1));
}

bool has_cookie_named(const TextArray& items, const Text& name) {
  for (int32_t i = 1; i <= element_count(items); ++i) {
    if (texts_equal(cookie_name(items[i]), name)) return true;
  }
  return false;
}

}  // namespace web
