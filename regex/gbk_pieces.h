#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "regex/regex_component.h"

namespace regex {

// A piece of a GBK text: its 0-based byte offset and its length in bytes.
struct BytePiece {
  int32_t first_byte = 0;
  int32_t length = 0;

  bool operator==(const BytePiece&) const = default;
};

// Finds where the matches of a search over units, the UTF-16 form of a GBK text, lie in that
// text, match by match as the search finds them: the match and then each of its groups as bytes
// (a group that took no part is empty). Every GBK character decodes to one unit and encodes back
// to its own bytes, so each piece's bytes are its text, unless a unit before the piece's end is
// U+FFFD, a sequence that decodes to no character and encodes as "?".
class GbkPieceFinder {
 public:
  explicit GbkPieceFinder(std::u16string_view units) : units_(units) {}

  // Adds the pieces of the next match.
  void add(const RegexMatch& match);
  // The pieces of every match added, in order; nothing when some bytes are not their text.
  std::optional<std::vector<BytePiece>> pieces() &&;

 private:
  // The byte offset of a unit, counted from the last one found; nothing when a unit between
  // them is U+FFFD.
  std::optional<int32_t> byte_of(size_t unit);
  std::optional<BytePiece> byte_piece(const TextPiece& piece);

  std::u16string_view units_;
  size_t unit_ = 0;
  size_t byte_ = 0;
  bool verbatim_ = true;
  std::vector<BytePiece> pieces_;
};

}  // namespace regex
