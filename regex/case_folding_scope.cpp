#include "regex/case_folding_scope.h"

#include <algorithm>
#include <iterator>

namespace regex {

namespace {

struct UnitRange {
  char16_t first;
  char16_t last;
};

// Blocks whose characters have no other case: general and CJK punctuation, kana, bopomofo,
// the Chinese characters, and the full-width forms that are not Latin letters.
constexpr UnitRange kCaselessRanges[] = {
    {0x2000, 0x206F}, {0x2E80, 0x2FDF}, {0x3000, 0x312F}, {0x3400, 0x4DBF}, {0x4E00, 0x9FFF},
    {0xF900, 0xFAFF}, {0xFE30, 0xFE4F}, {0xFF01, 0xFF20}, {0xFF3B, 0xFF40}, {0xFF5B, 0xFF65},
};

bool is_caseless(char16_t unit) {
  return unit < 0x80 || std::any_of(std::begin(kCaselessRanges), std::end(kCaselessRanges),
                                    [unit](const UnitRange& range) {
                                      return unit >= range.first && unit <= range.last;
                                    });
}

// Escapes that name a character by its number (\x, \u, \o, \N{U+...}, octal digits), test a
// Unicode property (\p, \P, \X), or refer back to a group (\1-\9, \g, \k).
constexpr std::u16string_view kEscapesBeyondAscii = u"xuoNpPXgk0123456789";

}  // namespace

bool folds_case_in_ascii_only(std::u16string_view pattern) {
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (!is_caseless(pattern[i])) return false;
    // An escaped backslash is read as the start of an escape too: that can only say no.
    if (pattern[i] == u'\\' && i + 1 < pattern.size() &&
        kEscapesBeyondAscii.find(pattern[i + 1]) != std::u16string_view::npos) {
      return false;
    }
    if (pattern.substr(i).starts_with(u"(?P=")) return false;  // a back reference by name
  }
  return true;
}

}  // namespace regex
