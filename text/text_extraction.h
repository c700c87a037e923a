#pragma once

#include <cstdint>

#include "text/text.h"
#include "text/text_array.h"

namespace text {

// Cutting values out of header lines, URLs and cookie lists. All texts are GBK; positions are
// 1-based and scans take a double-byte character whole, as in text_primitives.h.

// The text strictly between the first left_marker at or after start (below 1: from 1) and the
// first right_marker behind it; empty when either is missing. "#引号" inside a marker stands for
// one double quote, so a caller can write a marker such as `href=#引号`.
Text get_middle_text(const Text& text, const Text& left_marker, const Text& right_marker,
                     int32_t start = 0, bool ignore_case = false);

// Everything behind the first colon, blanks trimmed ("Host: a:88" gives "a:88"); empty without a
// colon.
Text header_value(const Text& t);

// The 1-based index of the first element equal to t (letter case significant), or -1.
// Kept for the general interface; the program does not call it.
int32_t find_in_array(const TextArray& a, const Text& t);

// The list with each item kept at its first place only, joined again by separator. Items compare
// exactly; an empty item counts like any other; a separator at the very end is dropped.
// Kept for the general interface; the program does not call it.
Text dedupe_list(const Text& list, const Text& separator);

}  // namespace text
