#include "regex/gbk_pieces.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>

namespace regex {

namespace {

constexpr char16_t kReplacementCharacter = 0xFFFD;
constexpr char16_t kEuroSign = 0x20AC;

// The number of units of units[first, last) that take two bytes in GBK, or nothing when one of
// them is no character. Only pairs of bytes decode to characters beyond ASCII, except 0x80, the
// euro sign, and no pair decodes to the euro sign.
std::optional<size_t> two_byte_units(std::u16string_view units, size_t first, size_t last) {
  size_t count = 0;
  size_t i = first;
#ifdef __SSE2__
  // Eight units at a time, counted in the lanes of a register that is added up before a lane
  // can overflow.
  const __m128i ascii_bits = _mm_set1_epi16(static_cast<int16_t>(0xFF80));
  const __m128i euro = _mm_set1_epi16(static_cast<int16_t>(kEuroSign));
  const __m128i replacement = _mm_set1_epi16(static_cast<int16_t>(kReplacementCharacter));
  const __m128i zero = _mm_setzero_si128();
  __m128i replacements = zero;
  while (i + 8 <= last) {
    __m128i one_byte_units = zero;  // minus their count, in each lane
    const size_t rounds = std::min<size_t>((last - i) / 8, 4096);
    for (size_t round = 0; round < rounds; ++round, i += 8) {
      const __m128i eight = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units.data() + i));
      const __m128i one_byte = _mm_or_si128(_mm_cmpeq_epi16(_mm_and_si128(eight, ascii_bits), zero),
                                            _mm_cmpeq_epi16(eight, euro));
      one_byte_units = _mm_add_epi16(one_byte_units, one_byte);
      replacements = _mm_or_si128(replacements, _mm_cmpeq_epi16(eight, replacement));
    }
    // Pairs of lanes added as 32-bit numbers, then the four of them.
    __m128i sums = _mm_madd_epi16(one_byte_units, _mm_set1_epi16(-1));
    sums = _mm_add_epi32(sums, _mm_shuffle_epi32(sums, _MM_SHUFFLE(1, 0, 3, 2)));
    sums = _mm_add_epi32(sums, _mm_shuffle_epi32(sums, _MM_SHUFFLE(2, 3, 0, 1)));
    count += 8 * rounds - static_cast<size_t>(_mm_cvtsi128_si32(sums));
  }
  if (_mm_movemask_epi8(replacements) != 0) return std::nullopt;
#endif
  for (; i < last; ++i) {
    if (units[i] == kReplacementCharacter) return std::nullopt;
    if (units[i] >= 0x80 && units[i] != kEuroSign) ++count;
  }
  return count;
}

}  // namespace

std::optional<int32_t> GbkPieceFinder::byte_of(size_t unit) {
  const size_t first = std::min(unit, unit_);
  const size_t last = std::max(unit, unit_);
  const std::optional<size_t> wide = two_byte_units(units_, first, last);
  if (!wide) return std::nullopt;
  byte_ = unit >= unit_ ? byte_ + (last - first) + *wide : byte_ - (last - first) - *wide;
  unit_ = unit;
  return static_cast<int32_t>(byte_);
}

std::optional<BytePiece> GbkPieceFinder::byte_piece(const TextPiece& piece) {
  // An unset group is no piece of the text; it reads as empty.
  if (piece == TextPiece{}) return BytePiece{};
  const std::optional<int32_t> first = byte_of(static_cast<size_t>(piece.first_index));
  if (!first) return std::nullopt;
  const std::optional<int32_t> end = byte_of(static_cast<size_t>(piece.first_index + piece.length));
  if (!end) return std::nullopt;
  return BytePiece{*first, *end - *first};
}

// The walk goes in order of position where groups follow one another inside their match: the
// match's start, its groups, its end. It turns back for a group that lies elsewhere, at the cost
// of the way back.
void GbkPieceFinder::add(const RegexMatch& match) {
  if (!verbatim_) return;
  const size_t first = pieces_.size();
  const std::optional<int32_t> start = byte_of(static_cast<size_t>(match.first_index));
  verbatim_ = start.has_value();
  pieces_.push_back({start.value_or(0), 0});
  for (const TextPiece& group : match.sub_matches) {
    if (!verbatim_) return;
    const std::optional<BytePiece> bytes = byte_piece(group);
    verbatim_ = bytes.has_value();
    pieces_.push_back(bytes.value_or(BytePiece{}));
  }
  if (!verbatim_) return;
  const std::optional<int32_t> end = byte_of(static_cast<size_t>(match.first_index + match.length));
  verbatim_ = end.has_value();
  pieces_[first].length = end.value_or(0) - pieces_[first].first_byte;
}

std::optional<std::vector<BytePiece>> GbkPieceFinder::pieces() && {
  if (!verbatim_) return std::nullopt;
  return std::move(pieces_);
}

}  // namespace regex
