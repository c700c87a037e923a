#include "regex/code_unit_pattern.h"

#include <algorithm>

namespace {

// Characters that have no other case and belong to no class a pattern can name without an
// escape: CJK ideographs, kana, CJK and general punctuation, full-width digits and punctuation.
// Full-width letters are left out: "Ａ" and "ａ" are one letter ignoring case.
bool is_caseless_character(char16_t unit) {
  struct Range {
    char16_t first;
    char16_t last;
  };
  static constexpr Range kRanges[] = {
      {0x2000, 0x206F}, {0x3000, 0x30FF}, {0x3400, 0x4DBF}, {0x4E00, 0x9FFF}, {0xF900, 0xFAFF},
      {0xFE30, 0xFE4F}, {0xFF01, 0xFF20}, {0xFF3B, 0xFF40}, {0xFF5B, 0xFF65},
  };
  return std::any_of(std::begin(kRanges), std::end(kRanges),
                     [&](const Range& range) { return unit >= range.first && unit <= range.last; });
}

bool is_ascii_alphanumeric(char16_t unit) {
  return (unit >= u'0' && unit <= u'9') || (unit >= u'a' && unit <= u'z') ||
         (unit >= u'A' && unit <= u'Z');
}

// Escapes that mean the same ASCII characters either way: without UCP, \d, \s and \w are
// ASCII classes; an escaped ASCII punctuation mark is the mark itself. Every other escape may
// name a non-ASCII character, a Unicode class or a back reference, which compares case by
// character.
bool is_ascii_escape(char16_t unit) {
  if (unit < 0x80 && unit > u' ' && !is_ascii_alphanumeric(unit)) return true;
  return std::u16string_view(u"dDsSwWbBnrt").find(unit) != std::u16string_view::npos;
}

}  // namespace

bool matches_alike_by_code_unit(std::u16string_view pattern) {
  // Verbs such as "(*UCP)" change how classes read, and "(?P=name)" is a back reference.
  if (pattern.find(u"(*") != std::u16string_view::npos ||
      pattern.find(u"(?P=") != std::u16string_view::npos) {
    return false;
  }
  for (size_t i = 0; i < pattern.size(); ++i) {
    const char16_t unit = pattern[i];
    if (unit == u'\\') {
      if (i + 1 == pattern.size() || !is_ascii_escape(pattern[i + 1])) return false;
      ++i;
    } else if (unit >= 0x80) {
      // A range with a non-ASCII end, such as "[{-一]", holds cased letters ("ſ", whose other
      // case is "s", among them) even when its ends have no case.
      const bool ends_range =
          (i > 0 && pattern[i - 1] == u'-') || (i + 1 < pattern.size() && pattern[i + 1] == u'-');
      if (!is_caseless_character(unit) || ends_range) return false;
    }
  }
  return true;
}
