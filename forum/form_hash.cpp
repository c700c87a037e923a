/*
 * Finds the form-hash field in a page and copies the run of ASCII letters and digits after it into
 * form_hash, if that run is nonempty, at most 32 characters and closed by a double quote.
 */
#include "forum/form_hash.h"

#include "forum/forum_site.h"
#include "text/text_primitives.h"

namespace forum {

using text::find_in_text;
using text::Text;

namespace {

// The forum's tokens are eight hexadecimal digits; anything much longer is not one.
constexpr size_t kMaxTokenLength = 32;

bool is_ascii_letter_or_digit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

void take_form_hash(const Text& page, Text& form_hash) {
  const Text& field = form_hash_field();
  const int32_t found = find_in_text(page, field, 1, true);
  if (found < 1) return;
  const size_t start = static_cast<size_t>(found - 1) + field.size();
  size_t end = start;
  // The loop may run one character past the limit, so a 33-character run fails the length check
  // below instead of being cut to 32.
  while (end < page.size() && end - start <= kMaxTokenLength &&
         is_ascii_letter_or_digit(page[end])) {
    ++end;
  }
  const size_t length = end - start;
  if (length == 0 || length > kMaxTokenLength || end == page.size() || page[end] != '"') return;
  form_hash = page.substr(start, length);
}

}  // namespace forum
