#include "regex/any_character.h"

namespace regex {

namespace {

// Where the POSIX class that starts at pattern[i] inside a character class ("[:alpha:]", also
// "[.x.]" and "[=x=]") ends, one past its "]"; i when none starts there. Its "]" does not end the
// class around it.
size_t posix_class_end(std::u16string_view pattern, size_t i) {
  if (i + 1 >= pattern.size() || pattern[i] != u'[') return i;
  const char16_t kind = pattern[i + 1];
  if (kind != u':' && kind != u'.' && kind != u'=') return i;
  for (size_t j = i + 2; j + 1 < pattern.size() && pattern[j] != u']'; ++j) {
    if (pattern[j] == kind && pattern[j + 1] == u']') return j + 2;
  }
  return i;
}

}  // namespace

std::u16string with_dot_as_any_but_line_feed(std::u16string_view pattern) {
  std::u16string written;
  written.reserve(pattern.size());
  bool in_class = false;
  size_t i = 0;
  while (i < pattern.size()) {
    const char16_t unit = pattern[i];
    if (unit == u'\\' && i + 1 < pattern.size()) {
      size_t end = i + 2;
      if (pattern[i + 1] == u'Q') {
        const size_t quote_end = pattern.find(u"\\E", end);
        end = quote_end == std::u16string_view::npos ? pattern.size() : quote_end + 2;
      } else if (pattern[i + 1] == u'c' && end < pattern.size()) {
        ++end;  // "\c." is the control character of ".", one unit more
      }
      written.append(pattern.substr(i, end - i));
      i = end;
      continue;
    }
    if (in_class) {
      if (const size_t posix_end = posix_class_end(pattern, i); posix_end != i) {
        written.append(pattern.substr(i, posix_end - i));
        i = posix_end;
        continue;
      }
      in_class = unit != u']';
    } else if (unit == u'[') {
      in_class = true;
      // "]" right after "[" or "[^" closes the class: "[]" matches nothing, "[^]" anything.
      written += unit;
      ++i;
      if (i < pattern.size() && pattern[i] == u'^') written += pattern[i++];
      if (i < pattern.size() && pattern[i] == u']') {
        written += pattern[i++];
        in_class = false;
      }
      continue;
    } else if (unit == u'.') {
      written += u"[^\\n]";
      ++i;
      continue;
    }
    written += unit;
    ++i;
  }
  return written;
}

}  // namespace regex
