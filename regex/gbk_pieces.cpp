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

// The number of marks in [first, last) of marks, one bit a unit; marks has a word beyond the
// last unit.
size_t marks_between(std::span<const uint64_t> marks, size_t first, size_t last) {
  const size_t first_word = first / 64;
  const size_t last_word = last / 64;
  const uint64_t from_first = ~uint64_t{0} << (first % 64);
  const uint64_t before_last = (uint64_t{1} << (last % 64)) - 1;
  if (first_word == last_word) return bits_set(marks[first_word] & from_first & before_last);
  size_t count = bits_set(marks[first_word] & from_first);
  for (size_t word = first_word + 1; word < last_word; ++word) count += bits_set(marks[word]);
  return count + bits_set(marks[last_word] & before_last);
}

}  // namespace

int32_t GbkPieceFinder::byte_of(size_t unit) {
  if (unit >= unit_) {
    byte_ += (unit - unit_) + marks_between(two_byte_units_, unit_, unit);
  } else {
    byte_ -= (unit_ - unit) + marks_between(two_byte_units_, unit, unit_);
  }
  unit_ = unit;
  return static_cast<int32_t>(byte_);
}

BytePiece GbkPieceFinder::byte_piece(const TextPiece& piece) {
  // An unset group is no piece of the text; it reads as empty.
  if (piece == TextPiece{}) return BytePiece{};
  const int32_t first = byte_of(static_cast<size_t>(piece.first_index));
  const int32_t end = byte_of(static_cast<size_t>(piece.first_index + piece.length));
  return BytePiece{first, end - first};
}

// The walk goes in order of position where groups follow one another inside their match: the
// match's start, its groups, its end. It turns back for a group that lies elsewhere, at the cost
// of the way back.
void GbkPieceFinder::add(const RegexMatch& match) {
  const size_t first = pieces_.size();
  pieces_.push_back({byte_of(static_cast<size_t>(match.first_index)), 0});
  for (const TextPiece& group : match.sub_matches) pieces_.push_back(byte_piece(group));
  pieces_[first].length =
      byte_of(static_cast<size_t>(match.first_index + match.length)) - pieces_[first].first_byte;
}

}  // namespace regex
