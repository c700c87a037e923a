#include "regex/gbk_pieces.h"

namespace regex {

namespace {

// std::popcount without an instruction set that has it is a library call per word; this is a
// dozen instructions in line.
size_t bits_set(uint64_t word) {
  word -= (word >> 1) & 0x5555555555555555;
  word = (word & 0x3333333333333333) + ((word >> 2) & 0x3333333333333333);
  word = (word + (word >> 4)) & 0x0F0F0F0F0F0F0F0F;
  return static_cast<size_t>((word * 0x0101010101010101) >> 56);
}

}  // namespace

GbkPieceFinder::GbkPieceFinder(std::span<const uint64_t> two_byte_units)
    : two_byte_units_(two_byte_units), marks_before_word_(two_byte_units.size()) {
  uint32_t marks = 0;
  for (size_t word = 0; word < two_byte_units.size(); ++word) {
    marks_before_word_[word] = marks;
    marks += static_cast<uint32_t>(bits_set(two_byte_units[word]));
  }
}

int32_t GbkPieceFinder::byte_of(size_t unit) const {
  const uint64_t marks_before_unit = (uint64_t{1} << (unit % 64)) - 1;
  return static_cast<int32_t>(unit + marks_before_word_[unit / 64] +
                              bits_set(two_byte_units_[unit / 64] & marks_before_unit));
}

BytePiece GbkPieceFinder::byte_piece(const TextPiece& piece) const {
  // An unset group is no piece of the text; it reads as empty.
  if (piece == TextPiece{}) return BytePiece{};
  const int32_t first = byte_of(static_cast<size_t>(piece.first_index));
  const int32_t end = byte_of(static_cast<size_t>(piece.first_index + piece.length));
  return BytePiece{first, end - first};
}

void GbkPieceFinder::add(const RegexMatch& match) {
  pieces_.push_back(byte_piece({match.first_index, match.length}));
  for (const TextPiece& group : match.sub_matches) pieces_.push_back(byte_piece(group));
}

}  // namespace regex
