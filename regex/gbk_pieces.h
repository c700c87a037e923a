#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "regex/regex_component.h"

namespace regex {

// A piece of a GBK text: its 0-based byte offset and its length in bytes.
struct BytePiece {
  int32_t first_byte = 0;
  int32_t length = 0;

  bool operator==(const BytePiece&) const = default;
};

// Finds where the matches of a search over the UTF-16 form of a GBK text lie in that text: the
// match and then each of its groups as bytes (a group that took no part is empty). Every GBK
// character decodes to one unit and encodes back to its own bytes, so with no U+FFFD among the
// units each piece's bytes are its text, and the byte a unit starts at is its index plus the
// units before it that took two bytes.
class GbkPieceFinder {
 public:
  // two_byte_units marks the units that took two bytes: bit u % 64 of word u / 64 for unit u.
  explicit GbkPieceFinder(std::span<const uint64_t> two_byte_units);

  // Adds the pieces of the next match.
  void add(const RegexMatch& match);
  // The pieces of every match added, in order.
  std::vector<BytePiece> pieces() && { return std::move(pieces_); }

 private:
  int32_t byte_of(size_t unit) const;
  BytePiece byte_piece(const TextPiece& piece) const;

  std::span<const uint64_t> two_byte_units_;
  // The marks in the words before each word, so that any unit's byte takes one count of bits.
  std::vector<uint32_t> marks_before_word_;
  std::vector<BytePiece> pieces_;
};

}  // namespace regex
