/*
 * Expands one replacement against one match. The loop walks the replacement one unit at a time:
 * plain units are copied, and each "$" form takes its text from the match's offsets.
 * group_reference decides whether one or two digits name a group, based on how many groups the
 * pattern has.
 */
#include "regex/replacement_expansion.h"

namespace regex {

namespace {

size_t digit_value(std::u16string_view s, size_t i) {
  // A position past the end and a non-digit both give kUnsetOffset, so callers test a single
  // sentinel.
  return i < s.size() && s[i] >= u'0' && s[i] <= u'9' ? s[i] - u'0' : kUnsetOffset;
}

struct GroupReference {
  size_t group = 0;  // 0: the digits name no group
  size_t length = 0;
};

// The group that the digits at the start of s name: "12" is group 12 when the pattern has it,
// else group 1 followed by a literal "2".
GroupReference group_reference(std::u16string_view s, size_t group_count) {
  const size_t first = digit_value(s, 0);
  const size_t second = digit_value(s, 1);
  if (first == kUnsetOffset) return {};
  if (second != kUnsetOffset) {
    const size_t two_digits = first * 10 + second;
    // For example, "$10" with one group gives 10, which is above the group count, so it falls
    // through to group 1 with length 1 and the "0" is copied as text.
    if (two_digits >= 1 && two_digits <= group_count) return {two_digits, 2};
  }
  if (first >= 1 && first <= group_count) return {first, 1};
  return {};
}

}  // namespace

void append_expanded_replacement(std::u16string_view replacement, std::u16string_view text,
                                 std::span<const size_t> offsets, std::u16string& out) {
  // Offsets come in start/end pairs, the match first and then each group; six offsets mean two
  // groups.
  const size_t group_count = offsets.size() / 2 - 1;
  const auto append_group = [&](size_t group) {
    const size_t start = offsets[2 * group];
    // A group that took no part appends nothing, so "[$1]" gives "[]".
    if (start != kUnsetOffset) out.append(text.substr(start, offsets[2 * group + 1] - start));
  };

  size_t i = 0;
  while (i < replacement.size()) {
    // A trailing "$" sees '\0' here and falls through to the last branch, which keeps it as text.
    const char16_t next = i + 1 < replacement.size() ? replacement[i + 1] : u'\0';
    if (replacement[i] != u'$') {
      out.push_back(replacement[i]);
      ++i;
    } else if (next == u'$' || next == u'&' || next == u'`' || next == u'\'') {
      if (next == u'$') out.push_back(u'$');
      if (next == u'&') append_group(0);
      if (next == u'`') out.append(text.substr(0, offsets[0]));
      if (next == u'\'') out.append(text.substr(offsets[1]));
      i += 2;
    } else if (const GroupReference ref = group_reference(replacement.substr(i + 1), group_count);
               ref.group != 0) {
      append_group(ref.group);
      i += 1 + ref.length;
    } else {
      // Covers "$0", "$x" and a "$" whose digits name no group.
      out.push_back(u'$');
      ++i;
    }
  }
}

}  // namespace regex
