// A search with the program's regular-expression object: settings, pattern and text all from
// the input. The forum's own patterns over pages are the seeds.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_fields.h"
#include "regex/regex_component.h"
#include "regex/regex_object.h"
#include "text/code_page.h"

using regex::make_pcre2_regex_component;
using regex::RegexComponent;
using regex::RegexObject;
using regex::SearchedText;
using text::decode_to_utf16;
using text::kAnsiCodePage;
using text::Text;

namespace {

// A decoded page may be searched code unit by code unit: it must give the matches of a search
// by character, unless one of the two runs into a bound.
void check_decoded_page_search(uint8_t settings, const Text& pattern, const Text& text) {
  const std::shared_ptr<RegexComponent> engine = make_pcre2_regex_component();
  engine->set_options({.ignore_case = (settings & 1) == 0,
                       .multiline = (settings & 2) == 0,
                       .global = (settings & 4) == 0});
  engine->set_pattern(decode_to_utf16(pattern, kAnsiCodePage));
  const std::u16string page = decode_to_utf16(text, kAnsiCodePage);
  const auto by_character = engine->execute(page, SearchedText::kAnyUtf16);
  const auto decoded = engine->execute(page, SearchedText::kDecodedGbk);
  if (by_character && decoded && by_character->complete && decoded->complete) {
    FUZZ_CHECK(*by_character == *decoded);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::string> fields = fuzz_fields(data, size, 4);
  const uint8_t settings = fields[0].empty() ? 0 : static_cast<uint8_t>(fields[0][0]);
  const Text& pattern = fields[1];
  const Text& text = fields[2];
  const Text& replacement = fields[3];

  RegexObject regex;
  // Whether the search went through or was cut short, what it found must read back safely.
  static_cast<void>(regex.find_matches(pattern, text, settings & 1, (settings & 2) == 0,
                                       (settings & 4) == 0, (settings & 8) ? 1 : 0));
  const int32_t count = regex.match_count();
  const int32_t groups = regex.submatch_count();
  for (int32_t match = 0; match <= count + 1; ++match) {
    int32_t position = 0;
    (void)regex.match_text(match, &position);
    for (int32_t group = 0; group <= groups + 1; ++group) {
      (void)regex.submatch_text(match, group, &position);
    }
  }
  (void)regex.replace_matches(replacement);
  (void)regex.copy().match_text(1);
  check_decoded_page_search(settings, pattern, text);
  return 0;
}
