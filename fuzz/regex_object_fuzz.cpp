// A search with the program's regular-expression object: settings, pattern and text all from
// the input. The forum's own patterns over pages are the seeds.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_fields.h"
#include "regex/regex_object.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::string> fields = fuzz_fields(data, size, 4);
  const uint8_t settings = fields[0].empty() ? 0 : static_cast<uint8_t>(fields[0][0]);
  const Text& pattern = fields[1];
  const Text& text = fields[2];
  const Text& replacement = fields[3];

  RegexObject regex;
  regex.find_matches(pattern, text, settings & 1, (settings & 2) == 0, (settings & 4) == 0,
                     (settings & 8) ? 1 : 0);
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
  return 0;
}
