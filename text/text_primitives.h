#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "text/text.h"
#include "text/text_array.h"

namespace text {

// Operations on GBK texts. Lengths and positions count bytes, positions are 1-based and -1
// means "not found". Every scan steps over a byte of 0x80 or more together with the byte after
// it, so no match starts inside a double-byte character. Ignoring case folds ASCII letters only.
// A blank is the byte 0x20 or the full-width space A1 A1.

inline int32_t length_of_text(const Text& t) { return static_cast<int32_t>(t.size()); }

template <typename... Parts>
Text join_texts(const Parts&... parts) {
  Text joined;
  joined.reserve((std::string_view(parts).size() + ... + 0));
  (joined.append(std::string_view(parts)), ...);
  return joined;
}

// Kept for the general interface; the program does not call it.
inline bool texts_equal(const Text& a, const Text& b) { return a == b; }

// The first or last min(n, length) bytes; n <= 0 gives the empty text.
Text left_part(const Text& t, int32_t n);
Text right_part(const Text& t, int32_t n);
// min(n, rest) bytes from start; empty when start < 1, start > length or n <= 0.
Text middle_part(const Text& t, int32_t start, int32_t n);

// The one-byte text of c (taken modulo 256); 0 gives the empty text.
// Kept for the general interface; the program does not call it.
Text char_of_code(int32_t c);

// The first occurrence of s at or after start (below 1: from 1); -1 when absent or s is empty.
int32_t find_in_text(const Text& t, const Text& s, int32_t start = 1, bool ignore_case = false);

// The last occurrence of s lying wholly before start (omitted: anywhere in t).
int32_t find_last_in_text(const Text& t, const Text& s, std::optional<int32_t> start = {},
                          bool ignore_case = false);

// From start on, each occurrence of s, left to right without overlap, becomes r, at most count
// times (omitted: all). An empty t or s changes nothing.
Text replace_in_text(const Text& t, const Text& s, const Text& r = {}, int32_t start = 1,
                     std::optional<int32_t> count = {}, bool match_case = true);

// The pieces between occurrences of d. An empty t gives none; an empty d, or one absent from t,
// gives t alone; a leading or doubled separator gives an empty piece, a trailing one none.
TextArray split_at(const Text& t, const Text& d);

// ASCII capitals to small letters; the second byte of a double-byte character stays.
Text lower_case_text(const Text& t);

// Blanks dropped at both ends, or everywhere.
Text trim_blanks(const Text& t);
// Kept for the general interface; the program does not call it.
Text remove_blanks(const Text& t);

// n spaces; n < 1 gives the empty text.
Text spaces_text(int32_t n);

// Leading white space, an optional sign and the digits up to the first other byte, after
// full-width characters (A3 A1..A3 FE, A1 A1) count as their ASCII forms. No digits give 0;
// a value beyond the 32-bit range gives the nearest end of it.
int32_t text_to_integer(const Text& t);
// The value of a text that is a plain decimal integer and nothing else ("8098", "-1"); none for
// anything more or less (" 1", "+1", "1x", "") or a value beyond 32 bits. For texts that must
// be a number, such as a port on a command line.
[[nodiscard]] std::optional<int32_t> whole_text_to_integer(std::string_view t);

// An integer in plain decimal; a floating-point value as "%.13g" (2.0 gives "2").
Text number_to_text(int64_t x);
Text number_to_text(double x);
inline Text number_to_text(int32_t x) { return number_to_text(static_cast<int64_t>(x)); }

// Upper-case hexadecimal of n as an unsigned 32-bit value, without leading zeros.
Text hex_of(int32_t n);

}  // namespace text
