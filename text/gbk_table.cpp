#include "text/gbk_table.h"

#include <iconv.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace text {

namespace {

constexpr char16_t kReplacementCharacter = u'\uFFFD';
constexpr const char* kUtf16 = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";
constexpr const char* kGbk = "CP936";
constexpr const char* kGb18030 = "GB18030";
const iconv_t kNoDescriptor = reinterpret_cast<iconv_t>(-1);

bool is_private_use(char16_t unit) { return unit >= 0xE000 && unit <= 0xF8FF; }

// The user-defined areas of GBK, in the order the desktop code page numbers them from U+E000.
struct PairArea {
  int first_lead, last_lead, first_trail, last_trail;
};
constexpr PairArea kUserDefinedAreas[] = {
    {0xAA, 0xAF, 0xA1, 0xFE}, {0xF8, 0xFE, 0xA1, 0xFE}, {0xA1, 0xA7, 0x40, 0xA0}};

size_t pair_index(int lead, int trail) { return static_cast<size_t>((lead - 0x80) * 256 + trail); }

// The tables of both directions. A page is mostly ASCII with short runs of double-byte
// characters: ASCII is widened many bytes at a time, and every other byte or pair is looked up.
class GbkTable {
 public:
  // from_gbk converts GBK to UTF-16, to_gbk back; from_gb18030 names the characters of pairs
  // that GBK leaves unassigned.
  GbkTable(iconv_t from_gbk, iconv_t to_gbk, iconv_t from_gb18030) {
    usable_ = from_gbk != kNoDescriptor && fill(from_gbk) && index_codes();
    if (!usable_) return;
    encodable_ = to_gbk != kNoDescriptor && encodes_as_indexed(to_gbk);
    fill_unassigned(from_gb18030);
  }

  bool usable() const { return usable_; }

  // The GBK bytes of units, each character's the bytes it decodes from; nothing when a unit is
  // neither ASCII, U+FFFD nor a character that GBK bytes decode to, which iconv then handles.
  std::optional<std::string> encode(std::u16string_view units) const {
    if (!encodable_) return std::nullopt;
    std::string out(units.size() * 2, '\0');
    size_t written = 0;
    size_t i = 0;
    while (i < units.size()) {
#ifdef __SSE2__
      // The groups read from a page are mostly markup: eight ASCII units at a time.
      const __m128i beyond_ascii = _mm_set1_epi16(static_cast<int16_t>(0xFF80));
      while (i + 8 <= units.size()) {
        const __m128i eight = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units.data() + i));
        const __m128i ascii =
            _mm_cmpeq_epi16(_mm_and_si128(eight, beyond_ascii), _mm_setzero_si128());
        if (_mm_movemask_epi8(ascii) != 0xFFFF) break;
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out.data() + written),
                         _mm_packus_epi16(eight, eight));
        i += 8;
        written += 8;
      }
      if (i == units.size()) break;
#endif
      const char16_t unit = units[i++];
      if (unit < 0x80) {
        out[written++] = static_cast<char>(unit);
        continue;
      }
      const uint16_t code = codes_[unit];
      if (code == 0) {
        // GBK lacks U+FFFD, the mark of every invalid sequence of a decoded page: it encodes
        // as "?", as iconv's fallback does, so a hostile page never leaves the table.
        if (unit != kReplacementCharacter) return std::nullopt;
        out[written++] = '?';
        continue;
      }
      if (code > 0xFF) out[written++] = static_cast<char>(code >> 8);
      out[written++] = static_cast<char>(code & 0xFF);
    }
    out.resize(written);
    return out;
  }

  static constexpr uint64_t kHighBits = 0x8080808080808080;

  // Replaces out with the units of bytes. A page's UTF-16 form of many megabytes is written
  // once: into the storage out already has when it is large enough (every byte yields at most
  // one unit), else into fresh storage from a small buffer, as resizing fresh storage would zero
  // it first.
  void decode(std::string_view bytes, std::u16string& out) const {
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t size = bytes.size();
    size_t i = 0;
    UnitMarks no_marks;
    if (out.capacity() >= size) {
      out.resize(size);  // zeroes only the units beyond the former size
      out.resize(decode_piece(in, size, size, i, out.data(), no_marks));
      return;
    }
    constexpr size_t kPieceBytes = 4096;
    out.clear();
    out.reserve(size);
    char16_t units[kPieceBytes];
    while (i < size) {
      const size_t written =
          decode_piece(in, size, std::min(size, i + kPieceBytes), i, units, no_marks);
      out.append(units, written);
    }
  }

  MarkedGbkUnits decode_marked(std::string_view bytes) const {
    const size_t size = bytes.size();
    MarkedGbkUnits decoded;
    decoded.storage = std::make_unique_for_overwrite<char16_t[]>(size);
    decoded.two_byte_units.assign(size / 64 + 1, 0);
    UnitMarks marks{.two_byte_units = decoded.two_byte_units.data()};
    size_t i = 0;
    decoded.size = decode_piece(reinterpret_cast<const unsigned char*>(bytes.data()), size, size, i,
                                decoded.storage.get(), marks);
    decoded.has_replacements = marks.replaced;
    return decoded;
  }

 private:
  // Where decode_piece marks the units it decodes from two bytes, none when two_byte_units is
  // null, and whether it wrote a U+FFFD.
  struct UnitMarks {
    uint64_t* two_byte_units = nullptr;
    bool replaced = false;
  };

  // Decodes the characters of in[0, size) that start in [next, stop), moving next past them,
  // into units; the last one may end at stop + 1. Returns the number of units, at most
  // stop - next.
  size_t decode_piece(const unsigned char* in, size_t size, size_t stop, size_t& next,
                      char16_t* units, UnitMarks& marks) const {
    // A local position: the compiler cannot tell that the units written leave next alone, and
    // would reload it from memory after every store.
    size_t i = next;
    size_t written = 0;
    bool replaced = false;
    while (i < stop) {
      const unsigned char byte = in[i];
      if (byte < 0x80) {
        // Pages are mostly ASCII: widen many bytes at a time while none has its high bit.
#ifdef __SSE2__
        while (i + 16 <= stop) {
          const __m128i bytes16 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
          if (_mm_movemask_epi8(bytes16) != 0) break;
          const __m128i zero = _mm_setzero_si128();
          _mm_storeu_si128(reinterpret_cast<__m128i*>(units + written),
                           _mm_unpacklo_epi8(bytes16, zero));
          _mm_storeu_si128(reinterpret_cast<__m128i*>(units + written + 8),
                           _mm_unpackhi_epi8(bytes16, zero));
          i += 16;
          written += 16;
        }
#endif
        uint64_t eight = 0;
        while (i + 8 <= stop && (std::memcpy(&eight, in + i, 8), (eight & kHighBits) == 0)) {
          for (size_t k = 0; k < 8; ++k) units[written + k] = in[i + k];
          i += 8;
          written += 8;
        }
        if (i < stop && in[i] < 0x80) {
          units[written++] = in[i];
          ++i;
        }
      } else if (i + 1 == size) {
        // Alone at the end: a character, or a cut-off or invalid sequence.
        units[written++] = alone_[byte - 0x80] != 0 ? alone_[byte - 0x80] : kReplacementCharacter;
        replaced |= alone_[byte - 0x80] == 0;
        ++i;
      } else if (const char16_t pair = pairs_[(byte - 0x80) * 256 + in[i + 1]]; pair != 0) {
        if (marks.two_byte_units != nullptr) {
          marks.two_byte_units[written / 64] |= uint64_t{1} << (written % 64);
        }
        replaced |= pair == kReplacementCharacter;
        units[written++] = pair;
        i += 2;
      } else if (followed_[byte - 0x80] != 0) {
        units[written++] = followed_[byte - 0x80];  // a character of its own, e.g. the euro
        ++i;
      } else {
        units[written++] = kReplacementCharacter;  // no pair: the next byte is read afresh
        replaced = true;
        ++i;
      }
    }
    next = i;
    marks.replaced |= replaced;
    return written;
  }

  // Converts in with room for out_units units; the error, or 0.
  static int convert(iconv_t cd, const unsigned char* in, size_t in_size, char16_t* out,
                     size_t out_units, size_t& in_used, size_t& out_used) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    auto* in_ptr = reinterpret_cast<char*>(const_cast<unsigned char*>(in));
    auto* out_ptr = reinterpret_cast<char*>(out);
    size_t in_left = in_size;
    size_t out_left = out_units * sizeof(char16_t);
    const int error =
        iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left) == static_cast<size_t>(-1) ? errno : 0;
    in_used = in_size - in_left;
    out_used = out_units - out_left / sizeof(char16_t);
    return error;
  }

  bool fill(iconv_t cd) {
    unsigned char ascii[0x80];
    char16_t ascii_units[0x80];
    for (int byte = 0; byte < 0x80; ++byte) ascii[byte] = static_cast<unsigned char>(byte);
    size_t in_used = 0;
    size_t out_used = 0;
    if (convert(cd, ascii, 0x80, ascii_units, 0x80, in_used, out_used) != 0 || out_used != 0x80) {
      return false;
    }
    for (int byte = 0; byte < 0x80; ++byte) {
      if (ascii_units[byte] != byte) return false;
    }
    for (int lead = 0x80; lead <= 0xFF; ++lead) {
      char16_t units[2] = {};
      const unsigned char alone[1] = {static_cast<unsigned char>(lead)};
      const int error = convert(cd, alone, 1, units, 2, in_used, out_used);
      if (error == 0 && out_used == 1) {
        alone_[lead - 0x80] = units[0];
      } else if (!((error == EINVAL || error == EILSEQ) && in_used == 0 && out_used == 0)) {
        return false;
      }
      if (!(alone_[lead - 0x80] != 0 ? fill_after_character(cd, lead) : fill_pairs(cd, lead))) {
        return false;
      }
    }
    return true;
  }

  // The pairs of a byte that is no character alone, all 256 in as few conversions as
  // possible: each conversion runs until the next invalid pair, which is skipped.
  bool fill_pairs(iconv_t cd, int lead) {
    std::array<unsigned char, 0x200> pairs;
    for (int trail = 0; trail <= 0xFF; ++trail) {
      pairs[2 * trail] = static_cast<unsigned char>(lead);
      pairs[2 * trail + 1] = static_cast<unsigned char>(trail);
    }
    char16_t* units = &pairs_[pair_index(lead, 0)];
    for (size_t trail = 0; trail <= 0xFF;) {
      size_t in_used = 0;
      size_t out_used = 0;
      const int error = convert(cd, &pairs[2 * trail], pairs.size() - 2 * trail, units + trail,
                                0x100 - trail, in_used, out_used);
      if (in_used != 2 * out_used) return false;  // every pair is one unit
      trail += out_used;
      if (error == 0) return trail == 0x100;
      if (error != EILSEQ) return false;
      units[trail++] = 0;
    }
    return true;
  }

  // A byte that is a character alone converts by itself and stops before the next byte, with
  // whatever error that byte alone gives; it must do so before every byte.
  bool fill_after_character(iconv_t cd, int lead) {
    for (int trail = 0; trail <= 0xFF; ++trail) {
      const unsigned char pair[2] = {static_cast<unsigned char>(lead),
                                     static_cast<unsigned char>(trail)};
      char16_t unit = 0;
      size_t in_used = 0;
      size_t out_used = 0;
      const int error = convert(cd, pair, 2, &unit, 1, in_used, out_used);
      if (error == 0 || in_used != 1 || out_used != 1 || unit != alone_[lead - 0x80]) return false;
    }
    followed_[lead - 0x80] = alone_[lead - 0x80];
    return true;
  }

  // Every character that GBK bytes decode to, with those bytes. Each decodes from one sequence
  // only, or encoding could not give back the bytes decoded.
  bool index_codes() {
    auto add = [&](char16_t unit, uint16_t code) {
      if (unit == 0 || codes_[unit] != 0) return unit == 0;
      codes_[unit] = code;
      return true;
    };
    for (int lead = 0x80; lead <= 0xFF; ++lead) {
      if (!add(followed_[lead - 0x80], static_cast<uint16_t>(lead))) return false;
      for (int trail = 0; trail <= 0xFF; ++trail) {
        if (!add(pairs_[pair_index(lead, trail)], static_cast<uint16_t>(lead << 8 | trail))) {
          return false;
        }
      }
    }
    return true;
  }

  // Whether iconv encodes every character indexed so far, and ASCII, to the same bytes: checked
  // by encoding them all in one go.
  bool encodes_as_indexed(iconv_t to_gbk) const {
    std::u16string units;
    std::string want;
    for (uint32_t unit = 1; unit <= 0xFFFF; ++unit) {
      const uint16_t code = unit < 0x80 ? static_cast<uint16_t>(unit) : codes_[unit];
      if (code == 0) continue;
      units += static_cast<char16_t>(unit);
      if (code > 0xFF) want += static_cast<char>(code >> 8);
      want += static_cast<char>(code & 0xFF);
    }
    std::string got(want.size(), '\0');
    iconv(to_gbk, nullptr, nullptr, nullptr, nullptr);
    auto* in_ptr = reinterpret_cast<char*>(units.data());
    size_t in_left = units.size() * sizeof(char16_t);
    char* out_ptr = got.data();
    size_t out_left = got.size();
    return iconv(to_gbk, &in_ptr, &in_left, &out_ptr, &out_left) == 0 && in_left == 0 &&
           out_left == 0 && got == want;
  }

  // Code page 936 leaves about two thousand pairs unassigned. The desktop code page decodes each
  // to a private-use character: the user-defined areas row by row from U+E000, then the other
  // unassigned pairs in byte order. Browsers decode about a hundred of the latter to characters
  // Unicode has given them since (A8BF is "ǹ"), as GB18030 does, whose pairs are GBK's; those are
  // taken where no other sequence decodes to the same character (GB18030's A2E3 is the euro
  // sign, which 0x80 already is). A pair still without a character is one U+FFFD for both of
  // its bytes: read as a lead byte alone, its trail byte would start a pair with the next byte
  // and shift every character after it.
  void fill_unassigned(iconv_t gb18030) {
    std::vector<char16_t> private_use(pairs_.size());
    uint32_t next = 0xE000;
    auto number = [&](size_t index) {
      if (next <= 0xF8FF) private_use[index] = static_cast<char16_t>(next++);
    };
    for (const PairArea& area : kUserDefinedAreas) {
      for (int lead = area.first_lead; lead <= area.last_lead; ++lead) {
        for (int trail = area.first_trail; trail <= area.last_trail; ++trail) {
          if (is_gbk_pair(lead, trail)) number(pair_index(lead, trail));
        }
      }
    }
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
      for (int trail = 0; trail <= 0xFF; ++trail) {
        const size_t index = pair_index(lead, trail);
        if (is_gbk_pair(lead, trail) && pairs_[index] == 0 && private_use[index] == 0) {
          number(index);
        }
      }
    }
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
      for (int trail = 0; trail <= 0xFF; ++trail) {
        const size_t index = pair_index(lead, trail);
        if (!is_gbk_pair(lead, trail) || pairs_[index] != 0) continue;
        char16_t unit = assigned_character(gb18030, lead, trail);
        if (unit == 0 || codes_[unit] != 0) unit = private_use[index];
        if (unit == 0 || codes_[unit] != 0) unit = kReplacementCharacter;
        pairs_[index] = unit;
        if (unit != kReplacementCharacter) codes_[unit] = static_cast<uint16_t>(lead << 8 | trail);
      }
    }
  }

  // The character GB18030 gives the pair, when it is one outside ASCII and the Private Use Area;
  // else 0.
  static char16_t assigned_character(iconv_t gb18030, int lead, int trail) {
    if (gb18030 == kNoDescriptor) return 0;
    const unsigned char pair[2] = {static_cast<unsigned char>(lead),
                                   static_cast<unsigned char>(trail)};
    char16_t units[2] = {};
    size_t in_used = 0;
    size_t out_used = 0;
    if (convert(gb18030, pair, 2, units, 2, in_used, out_used) != 0 || in_used != 2 ||
        out_used != 1) {
      return 0;
    }
    const char16_t unit = units[0];
    const bool usable = unit >= 0x80 && !is_private_use(unit) && unit != kReplacementCharacter &&
                        !(unit >= 0xD800 && unit <= 0xDFFF);
    return usable ? unit : 0;
  }

  bool usable_ = false;
  bool encodable_ = false;
  std::vector<uint16_t> codes_ = std::vector<uint16_t>(0x10000);  // 0: not a GBK character
  std::array<char16_t, 0x80> alone_{};     // a high byte at the very end; 0: a replacement
  std::array<char16_t, 0x80> followed_{};  // a high byte that is a character before any byte
  std::vector<char16_t> pairs_ =
      std::vector<char16_t>(0x80 * 256);  // 0: not a pair; U+FFFD: one without a character
};

// Built on first use; the descriptors are needed only while the tables are filled.
const GbkTable& gbk_table() {
  static const GbkTable table = [] {
    const iconv_t from_gbk = iconv_open(kUtf16, kGbk);
    const iconv_t to_gbk = iconv_open(kGbk, kUtf16);
    const iconv_t from_gb18030 = iconv_open(kUtf16, kGb18030);
    GbkTable built(from_gbk, to_gbk, from_gb18030);
    for (const iconv_t cd : {from_gbk, to_gbk, from_gb18030}) {
      if (cd != kNoDescriptor) iconv_close(cd);
    }
    return built;
  }();
  return table;
}

}  // namespace

bool gbk_tables_usable() { return gbk_table().usable(); }

void decode_gbk_by_table(std::string_view bytes, std::u16string& out) {
  gbk_table().decode(bytes, out);
}

MarkedGbkUnits decode_gbk_by_table_marked(std::string_view bytes) {
  return gbk_table().decode_marked(bytes);
}

std::optional<std::string> encode_gbk_by_table(std::u16string_view units) {
  return gbk_table().encode(units);
}

}  // namespace text
