#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace regex {

// Kept for the general interface; the program does not call it.

// Marks both offsets of a group that took no part in a match.
inline constexpr size_t kUnsetOffset = static_cast<size_t>(-1);

// Appends replacement to out with its references resolved against one match in text, as
// scripting engines do: $$ is "$", $& the match, $` the text before it, $' the text after it,
// $1..$99 a group (two digits when that group exists, else one), an unset group is empty, and
// any other "$" (such as "$1" without a group 1) stays as it is. offsets holds start and end of
// the match, then of each group, in UTF-16 code units.
void append_expanded_replacement(std::u16string_view replacement, std::u16string_view text,
                                 std::span<const size_t> offsets, std::u16string& out);

}  // namespace regex
