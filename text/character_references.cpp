/*
 * Copies the text, replacing each "&body;" whose ";" lies within a short window by the character
 * reference() finds for it. Bodies starting with "#" go to numeric_reference; all others are
 * matched against the named table in any letter case. append_code_point writes the result as one
 * unit or as a surrogate pair. Scanning resumes after the consumed input, so a decoded "&" is
 * never read again.
 */
#include "text/character_references.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

namespace text {

namespace {

struct NamedReference {
  std::u16string_view name;
  char16_t character;
};

constexpr std::array<NamedReference, 6> kNamedReferences = {{
    {u"amp", u'&'},
    {u"lt", u'<'},
    {u"gt", u'>'},
    {u"quot", u'"'},
    {u"apos", u'\''},
    {u"nbsp", u'\u00A0'},
}};

// Long enough for "#x10FFFF" with leading zeros a page may write, e.g. "&#00039;".
constexpr size_t kLongestReference = 16;

char16_t ascii_lower(char16_t c) { return c >= u'A' && c <= u'Z' ? c + (u'a' - u'A') : c; }

bool equal_ignoring_ascii_case(std::u16string_view a, std::u16string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char16_t x, char16_t y) { return ascii_lower(x) == ascii_lower(y); });
}

int digit_value(char16_t c, int base) {
  int value = -1;
  if (c >= u'0' && c <= u'9') value = c - u'0';
  if (ascii_lower(c) >= u'a' && ascii_lower(c) <= u'f') value = ascii_lower(c) - u'a' + 10;
  return value < base ? value : -1;
}

// The code point of "#39" or "#x27", when it names a character.
std::optional<char32_t> numeric_reference(std::u16string_view body) {
  size_t at = 1;
  int base = 10;
  if (at < body.size() && ascii_lower(body[at]) == u'x') {
    base = 16;
    ++at;
  }
  if (at == body.size()) return std::nullopt;
  char32_t code_point = 0;
  for (; at < body.size(); ++at) {
    const int digit = digit_value(body[at], base);
    if (digit < 0) return std::nullopt;
    code_point = code_point * base + digit;
    // The bound is checked after each digit, so a long run of digits stops before it can overflow
    // char32_t.
    if (code_point > 0x10FFFF) return std::nullopt;
  }
  if (code_point == 0 || (code_point >= 0xD800 && code_point <= 0xDFFF)) return std::nullopt;
  return code_point;
}

std::optional<char32_t> reference(std::u16string_view body) {
  if (body.starts_with(u'#')) return numeric_reference(body);
  for (const NamedReference& named : kNamedReferences) {
    if (equal_ignoring_ascii_case(body, named.name)) return named.character;
  }
  return std::nullopt;
}

void append_code_point(std::u16string& out, char32_t code_point) {
  if (code_point < 0x10000) {
    out.push_back(static_cast<char16_t>(code_point));
    return;
  }
  code_point -= 0x10000;
  // For example, U+1F600 leaves 0xF600 after the subtraction. Its top ten bits give 0xD800 + 0x3D
  // = 0xD83D and its low ten bits give 0xDC00 + 0x200 = 0xDE00.
  out.push_back(static_cast<char16_t>(0xD800 + (code_point >> 10)));
  out.push_back(static_cast<char16_t>(0xDC00 + (code_point & 0x3FF)));
}

}  // namespace

std::u16string decode_character_references(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  size_t at = 0;
  while (at < text.size()) {
    const size_t ampersand = text.find(u'&', at);
    // When no "&" remains, ampersand - at wraps to a huge count, and substr copies the rest of the
    // text.
    out.append(text.substr(at, ampersand - at));
    if (ampersand == std::u16string_view::npos) break;
    // The ";" must lie within kLongestReference units of the "&", so a stray "&" never searches
    // the whole remaining text.
    const size_t semicolon = text.substr(0, ampersand + kLongestReference).find(u';', ampersand);
    const std::optional<char32_t> decoded =
        semicolon == std::u16string_view::npos
            ? std::nullopt
            : reference(text.substr(ampersand + 1, semicolon - ampersand - 1));
    if (decoded) {
      append_code_point(out, *decoded);
      at = semicolon + 1;
    } else {
      out.push_back(u'&');
      // Only the "&" is copied and scanning resumes right after it, so in "a&&lt;" the second "&"
      // still starts a reference.
      at = ampersand + 1;
    }
  }
  return out;
}

}  // namespace text
