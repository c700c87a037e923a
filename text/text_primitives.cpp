/*
 * Implements byte-counted, 1-based operations on GBK texts, where every scan advances by
 * char_length so a byte of 0x80 or more and the byte after it move as one character. The anonymous
 * helpers hold the shared rules: char_length sets the step, matches_at compares at a position with
 * optional ASCII-only case folding, and is_blank_at recognises the two blanks. Search, replace,
 * split, trim and lower-casing are loops over those steps. The pieces and the number conversions
 * work on raw bytes or standard formatting and need no character walk.
 */
#include "text/text_primitives.h"

#include <charconv>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

namespace text {

namespace {

// Bytes taken by the character that starts at pos: a byte of 0x80 or more takes the next byte
// with it, unless it is the last byte of the text.
size_t char_length(std::string_view t, size_t pos) {
  return static_cast<unsigned char>(t[pos]) >= 0x80 && pos + 1 < t.size() ? 2 : 1;
}

// Only 'A'..'Z' change; every other byte, those of 0x80 or more included, comes back unchanged.
unsigned char fold_ascii(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

// Whether s stands in t at pos. Ignoring case folds only bytes that are single-byte characters:
// a trail byte such as the 0x41 of 81 41 is compared as it is.
bool matches_at(std::string_view t, size_t pos, std::string_view s, bool ignore_case) {
  if (pos + s.size() > t.size()) return false;
  if (!ignore_case) return std::memcmp(t.data() + pos, s.data(), s.size()) == 0;
  // trail is set after a byte of 0x80 or more so the byte after it is compared exactly: for s = 81
  // 41, 0x81 turns trail on, 0x41 is compared without folding, and trail goes off again.
  bool trail = false;
  for (size_t i = 0; i < s.size(); ++i) {
    const auto a = static_cast<unsigned char>(t[pos + i]);
    const auto b = static_cast<unsigned char>(s[i]);
    if (trail || a >= 0x80) {
      if (a != b) return false;
      trail = !trail;
    } else if (fold_ascii(a) != fold_ascii(b)) {
      return false;
    }
  }
  return true;
}

// length comes from char_length, so a 0x20 that is the second byte of a two-byte character, or an
// A1 A1 straddling two characters, is never a blank.
bool is_blank_at(std::string_view t, size_t pos, size_t length) {
  return (length == 1 && t[pos] == ' ') ||
         (length == 2 && t[pos] == '\xA1' && t[pos + 1] == '\xA1');
}

bool is_white_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Turns a 0-based byte offset into the 1-based position that callers receive.
int32_t position_of(size_t offset) { return static_cast<int32_t>(offset) + 1; }

}  // namespace

Text left_part(const Text& t, int32_t n) {
  if (n <= 0) return {};
  return t.substr(0, static_cast<size_t>(n));
}

Text right_part(const Text& t, int32_t n) {
  if (n <= 0) return {};
  // keep caps n at the size so the subtraction below cannot wrap: "abc" with n 9 keeps 3 bytes and
  // starts at offset 0.
  const size_t keep = std::min(t.size(), static_cast<size_t>(n));
  return t.substr(t.size() - keep);
}

Text middle_part(const Text& t, int32_t start, int32_t n) {
  // A start equal to the size is still valid and gives the last byte; substr stops at the end when
  // n runs past it, so ("abcde", 4, 9) gives "de".
  if (start < 1 || static_cast<size_t>(start) > t.size() || n <= 0) return {};
  return t.substr(static_cast<size_t>(start - 1), static_cast<size_t>(n));
}

Text char_of_code(int32_t c) {
  // Only the low 8 bits count, so 0x141 and 0x41 give the same byte.
  const auto byte = static_cast<char>(static_cast<unsigned char>(c & 0xFF));
  if (byte == '\0') return {};
  return Text(1, byte);
}

int32_t find_in_text(const Text& t, const Text& s, int32_t start, bool ignore_case) {
  if (s.empty() || s.size() > t.size()) return -1;
  // A start of 0 or below maps to offset 0; start 3 maps to offset 2.
  const size_t first = static_cast<size_t>(std::max(start, 1) - 1);
  const size_t last = t.size() - s.size();
  const auto head = static_cast<unsigned char>(s[0]);
  // The quick first-byte test folds only an ASCII head; a head of 0x80 or more must match exactly,
  // as matches_at also requires.
  const bool fold_head = ignore_case && head < 0x80;
  // The walk starts at 0 rather than jumping to first, so pos stays on character boundaries;
  // offsets before first are stepped through and skipped.
  for (size_t pos = 0; pos <= last; pos += char_length(t, pos)) {
    if (pos < first) continue;
    const auto c = static_cast<unsigned char>(t[pos]);
    if (c != head && !(fold_head && fold_ascii(c) == fold_ascii(head))) continue;
    if (matches_at(t, pos, s, ignore_case)) return position_of(pos);
  }
  return -1;
}

int32_t find_last_in_text(const Text& t, const Text& s, std::optional<int32_t> start,
                          bool ignore_case) {
  if (s.empty()) return -1;
  // An occurrence lies wholly before start when its last byte stands before start.
  size_t limit = t.size();
  if (start) {
    if (*start <= 1) return -1;
    // start 4 gives limit 3, so in "a.b.c" an occurrence must end before offset 3; the dot at
    // position 4 is excluded and position 2 is returned.
    limit = std::min(limit, static_cast<size_t>(*start - 1));
  }
  int32_t found = -1;
  // Every boundary is tried and the last match wins, giving the rightmost start whose whole
  // occurrence fits below limit.
  for (size_t pos = 0; pos + s.size() <= limit; pos += char_length(t, pos)) {
    if (matches_at(t, pos, s, ignore_case)) found = position_of(pos);
  }
  return found;
}

Text replace_in_text(const Text& t, const Text& s, const Text& r, int32_t start,
                     std::optional<int32_t> count, bool match_case) {
  if (t.empty() || s.empty()) return t;
  // With no count the budget is effectively unlimited; a count of 0 or less returns t unchanged.
  int64_t remaining = count ? *count : std::numeric_limits<int64_t>::max();
  if (remaining < 1) return t;
  const size_t first = static_cast<size_t>(std::max(start, 1) - 1);
  Text out;
  out.reserve(t.size());
  size_t pos = 0;
  while (pos < t.size()) {
    // After a match pos jumps past all of s, so matches never overlap: "aaa" with "aa" becomes
    // "ba".
    if (pos >= first && remaining > 0 && matches_at(t, pos, s, !match_case)) {
      out += r;
      pos += s.size();
      --remaining;
      continue;
    }
    // Unmatched characters are copied whole, which keeps the scan on character boundaries.
    const size_t length = char_length(t, pos);
    out.append(t, pos, length);
    pos += length;
  }
  return out;
}

TextArray split_at(const Text& t, const Text& d) {
  if (t.empty()) return {};
  if (d.empty()) return {t};
  std::vector<Text> pieces;
  size_t piece_start = 0;
  size_t pos = 0;
  while (pos < t.size()) {
    // At a separator the piece before it is kept, even when empty, and the next piece starts just
    // after the separator.
    if (matches_at(t, pos, d, false)) {
      pieces.emplace_back(t, piece_start, pos - piece_start);
      pos += d.size();
      piece_start = pos;
    } else {
      pos += char_length(t, pos);
    }
  }
  // Only a non-empty remainder is added, so a trailing separator adds no piece, while ";" alone
  // gives one empty piece.
  if (piece_start < t.size()) pieces.emplace_back(t, piece_start);
  return TextArray(std::move(pieces));
}

Text lower_case_text(const Text& t) {
  Text out = t;
  // Only the first byte of each character is folded, so a second byte in 'A'..'Z' stays as it is.
  for (size_t pos = 0; pos < out.size(); pos += char_length(out, pos)) {
    out[pos] = static_cast<char>(fold_ascii(static_cast<unsigned char>(out[pos])));
  }
  return out;
}

Text trim_blanks(const Text& t) {
  // begin starts past the end and end at 0; when no character is non-blank, begin < end fails and
  // the empty text comes back.
  size_t begin = t.size();
  size_t end = 0;
  for (size_t pos = 0; pos < t.size();) {
    const size_t length = char_length(t, pos);
    if (!is_blank_at(t, pos, length)) {
      begin = std::min(begin, pos);
      end = pos + length;
    }
    pos += length;
  }
  return begin < end ? t.substr(begin, end - begin) : Text();
}

Text remove_blanks(const Text& t) {
  Text out;
  out.reserve(t.size());
  for (size_t pos = 0; pos < t.size();) {
    const size_t length = char_length(t, pos);
    if (!is_blank_at(t, pos, length)) out.append(t, pos, length);
    pos += length;
  }
  return out;
}

Text spaces_text(int32_t n) { return n < 1 ? Text() : Text(static_cast<size_t>(n), ' '); }

std::optional<int32_t> whole_text_to_integer(std::string_view t) {
  int32_t value = 0;
  // from_chars accepts no leading blank or '+' and reports a value outside int32 as an error, so
  // both give none; the end check rejects any trailing byte.
  const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), value);
  if (error != std::errc() || end != t.data() + t.size()) return std::nullopt;
  return value;
}

int32_t text_to_integer(const Text& t) {
  // Full-width forms first become their ASCII forms: A3 B1 is "1", A1 A1 a space.
  Text ascii;
  ascii.reserve(t.size());
  for (size_t pos = 0; pos < t.size();) {
    const size_t length = char_length(t, pos);
    const auto lead = static_cast<unsigned char>(t[pos]);
    const auto trail = length == 2 ? static_cast<unsigned char>(t[pos + 1]) : 0;
    // Second bytes A1..FE of row A3 drop by 0x80 to 0x21..0x7E, so A3 B1 becomes '1'.
    if (lead == 0xA3 && trail >= 0xA1 && trail <= 0xFE) {
      ascii += static_cast<char>(trail - 0x80);
    } else if (lead == 0xA1 && trail == 0xA1) {
      ascii += ' ';
    } else {
      ascii.append(t, pos, length);
    }
    pos += length;
  }
  size_t pos = 0;
  while (pos < ascii.size() && is_white_space(ascii[pos])) ++pos;
  bool negative = false;
  if (pos < ascii.size() && (ascii[pos] == '+' || ascii[pos] == '-')) {
    negative = ascii[pos] == '-';
    ++pos;
  }
  // The magnitude is capped at 2^31 so it never overflows; negated it is exactly -2147483648, and
  // the clamp below brings +2^31 down to 2147483647.
  constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
  int64_t magnitude = 0;
  for (; pos < ascii.size() && ascii[pos] >= '0' && ascii[pos] <= '9'; ++pos) {
    magnitude = std::min(kLimit, magnitude * 10 + (ascii[pos] - '0'));
  }
  const int64_t value = negative ? -magnitude : magnitude;
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

Text number_to_text(int64_t x) { return std::to_string(x); }

Text number_to_text(double x) {
  char buffer[64];
  // %.13g keeps at most 13 significant digits and drops trailing zeros, so 2.0 gives "2"; a
  // negative snprintf result becomes the empty text.
  const int length = std::snprintf(buffer, sizeof buffer, "%.13g", x);
  return Text(buffer, static_cast<size_t>(std::max(length, 0)));
}

Text hex_of(int32_t n) {
  char buffer[16];
  // The cast prints a negative value as its 32-bit two's complement: -1 gives "FFFFFFFF", which
  // fits in 16 bytes with the NUL.
  const int length = std::snprintf(buffer, sizeof buffer, "%X", static_cast<uint32_t>(n));
  return Text(buffer, static_cast<size_t>(length));
}

}  // namespace text
