// Folding the cookies a server set into the cookie string the program sends.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_fields.h"
#include "text/text_primitives.h"
#include "web/cookie_merge.h"

using text::find_in_text;
using text::split_at;
using text::Text;
using web::cookie_name;
using web::merge_cookies;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Two texts cut at a zero byte; if the input has no zero byte, the second text is empty.
  const std::vector<std::string> fields = fuzz_fields(data, size, 2);
  Text cookie_string = fields[0];
  Text new_cookies = fields[1];
  const Text merged = merge_cookies(cookie_string, new_cookies);
  // These checks require the merge to leave cookie_string equal to its result and new_cookies
  // without spaces, since both are passed as modifiable texts.
  FUZZ_CHECK(merged == cookie_string);
  FUZZ_CHECK(find_in_text(new_cookies, " ") == -1);
  // Each ';'-separated item goes through cookie_name only so that its parsing runs; the names are
  // discarded.
  for (const Text& item : split_at(merged, ";")) (void)cookie_name(item);
  return 0;
}
