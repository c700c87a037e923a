#include "text/code_page.h"

#include <iconv.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

constexpr char16_t kReplacementCharacter = u'\uFFFD';
constexpr const char* kUtf16 = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";

const char* iconv_name(int32_t code_page) {
  switch (code_page) {
    case kAnsiCodePage:
    case kGbkCodePage:
      return "CP936";
    case kUtf8CodePage:
      return "UTF-8";
    default:
      return nullptr;
  }
}

// Owns one iconv descriptor; moves, never copies.
class IconvHandle {
 public:
  IconvHandle(const char* to, const char* from) : handle_(iconv_open(to, from)) {}
  ~IconvHandle() {
    if (valid()) iconv_close(handle_);
  }
  IconvHandle(IconvHandle&& other) noexcept : handle_(std::exchange(other.handle_, invalid())) {}
  IconvHandle& operator=(IconvHandle&&) = delete;
  IconvHandle(const IconvHandle&) = delete;
  IconvHandle& operator=(const IconvHandle&) = delete;

  bool valid() const { return handle_ != invalid(); }
  iconv_t get() const { return handle_; }

 private:
  static iconv_t invalid() { return reinterpret_cast<iconv_t>(-1); }
  iconv_t handle_;
};

// Opening a descriptor loads a conversion module, so each direction is opened once per thread.
iconv_t cached_descriptor(const char* to, const char* from) {
  thread_local std::map<std::pair<std::string, std::string>, IconvHandle> descriptors;
  auto [it, inserted] = descriptors.try_emplace({to, from}, to, from);
  if (!it->second.valid()) return reinterpret_cast<iconv_t>(-1);
  iconv(it->second.get(), nullptr, nullptr, nullptr, nullptr);  // back to the initial state
  return it->second.get();
}

// Runs iconv over the whole input. On a sequence it cannot convert it writes `replacement`
// and skips `skip(in, left)` input bytes, so one bad sequence never swallows what follows.
template <typename Out, typename Skip>
Out convert_all(iconv_t cd, const char* in, size_t in_left, size_t capacity_units,
                std::basic_string_view<typename Out::value_type> replacement, Skip skip) {
  using Unit = typename Out::value_type;
  Out out(capacity_units, Unit{});
  char* out_ptr = reinterpret_cast<char*>(out.data());
  size_t out_left = out.size() * sizeof(Unit);
  auto* in_ptr = const_cast<char*>(in);
  while (in_left > 0) {
    if (iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left) != static_cast<size_t>(-1)) break;
    if (errno == E2BIG) {
      const size_t used = out.size() * sizeof(Unit) - out_left;
      out.resize(out.size() * 2 + 16);
      out_ptr = reinterpret_cast<char*>(out.data()) + used;
      out_left = out.size() * sizeof(Unit) - used;
      continue;
    }
    const size_t skipped = std::min(in_left, skip(in_ptr, in_left, errno));
    in_ptr += skipped;
    in_left -= skipped;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    const size_t bytes = replacement.size() * sizeof(Unit);
    if (out_left < bytes) {
      const size_t used = out.size() * sizeof(Unit) - out_left;
      out.resize(out.size() * 2 + replacement.size() + 16);
      out_ptr = reinterpret_cast<char*>(out.data()) + used;
      out_left = out.size() * sizeof(Unit) - used;
    }
    std::memcpy(out_ptr, replacement.data(), bytes);
    out_ptr += bytes;
    out_left -= bytes;
  }
  out.resize(out.size() - out_left / sizeof(Unit));
  return out;
}

// GBK decoding by table. iconv turns a page into UTF-16 through its generic machinery, a few
// hundred megabytes a second; a page is mostly ASCII with short runs of double-byte
// characters, which a table decodes many times faster. The table is filled by asking iconv
// itself about every byte after a high byte, so both give the same units, replacements
// included. Should iconv ever answer in a way the table cannot hold, decoding stays with iconv.
class GbkTable {
 public:
  // from_gbk converts GBK to UTF-16, to_gbk back.
  GbkTable(iconv_t from_gbk, iconv_t to_gbk) {
    usable_ = from_gbk != reinterpret_cast<iconv_t>(-1) && fill(from_gbk);
    encodable_ = usable_ && to_gbk != reinterpret_cast<iconv_t>(-1) && fill_codes(to_gbk);
  }

  bool usable() const { return usable_; }

  // The GBK bytes of units, exactly as iconv gives them; nothing when a unit is neither ASCII
  // nor a character that GBK bytes decode to, which iconv then handles.
  std::optional<std::string> encode(std::u16string_view units) const {
    if (!encodable_) return std::nullopt;
    std::string out(units.size() * 2, '\0');
    size_t written = 0;
    for (const char16_t unit : units) {
      if (unit < 0x80) {
        out[written++] = static_cast<char>(unit);
        continue;
      }
      const uint16_t code = codes_[unit];
      if (code == 0) return std::nullopt;
      if (code > 0xFF) out[written++] = static_cast<char>(code >> 8);
      out[written++] = static_cast<char>(code & 0xFF);
    }
    out.resize(written);
    return out;
  }

  static constexpr uint64_t kHighBits = 0x8080808080808080;

  // Replaces out with the units of bytes, exactly as convert_all over iconv would. A page's
  // UTF-16 form of many megabytes is written once: into the storage out already has when it is
  // large enough (every byte yields at most one unit), else into fresh storage from a small
  // buffer, as resizing fresh storage would zero it first.
  void decode(std::string_view bytes, std::u16string& out) const {
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t size = bytes.size();
    size_t i = 0;
    if (out.capacity() >= size) {
      out.resize(size);  // zeroes only the units beyond the former size
      out.resize(decode_piece(in, size, size, i, out.data()));
      return;
    }
    constexpr size_t kPieceBytes = 4096;
    out.clear();
    out.reserve(size);
    char16_t units[kPieceBytes];
    while (i < size) {
      const size_t written = decode_piece(in, size, std::min(size, i + kPieceBytes), i, units);
      out.append(units, written);
    }
  }

 private:
  // Decodes the characters of in[0, size) that start in [next, stop), moving next past them,
  // into units; the last one may end at stop + 1. Returns the number of units, at most
  // stop - next.
  size_t decode_piece(const unsigned char* in, size_t size, size_t stop, size_t& next,
                      char16_t* units) const {
    // A local position: the compiler cannot tell that the units written leave next alone, and
    // would reload it from memory after every store.
    size_t i = next;
    size_t written = 0;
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
        ++i;
      } else if (const char16_t pair = pairs_[(byte - 0x80) * 256 + in[i + 1]]; pair != 0) {
        units[written++] = pair;
        i += 2;
      } else if (followed_[byte - 0x80] != 0) {
        units[written++] = followed_[byte - 0x80];  // a character of its own, e.g. the euro
        ++i;
      } else {
        units[written++] = kReplacementCharacter;  // iconv skips the one bad byte
        ++i;
      }
    }
    next = i;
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
    char16_t* units = &pairs_[(lead - 0x80) * 256];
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

  // Every character that GBK bytes decode to, with those bytes, checked by encoding them all
  // with iconv in one go. Each decodes from one sequence only, or encoding could not give
  // back the bytes decoded.
  bool fill_codes(iconv_t to_gbk) {
    std::u16string units;
    std::string want;
    for (char16_t unit = 1; unit < 0x80; ++unit) {
      units += unit;
      want += static_cast<char>(unit);
    }
    auto add = [&](char16_t unit, uint16_t code) {
      if (unit == 0 || codes_[unit] != 0) return unit == 0;
      codes_[unit] = code;
      units += unit;
      if (code > 0xFF) want += static_cast<char>(code >> 8);
      want += static_cast<char>(code & 0xFF);
      return true;
    };
    for (int lead = 0x80; lead <= 0xFF; ++lead) {
      if (!add(followed_[lead - 0x80], static_cast<uint16_t>(lead))) return false;
      for (int trail = 0; trail <= 0xFF; ++trail) {
        if (!add(pairs_[(lead - 0x80) * 256 + trail], static_cast<uint16_t>(lead << 8 | trail))) {
          return false;
        }
      }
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

  bool usable_ = false;
  bool encodable_ = false;
  std::vector<uint16_t> codes_ = std::vector<uint16_t>(0x10000);  // 0: not a GBK character
  std::array<char16_t, 0x80> alone_{};     // a high byte at the very end; 0: a replacement
  std::array<char16_t, 0x80> followed_{};  // a high byte that is a character before any byte
  std::vector<char16_t> pairs_ = std::vector<char16_t>(0x80 * 256);  // 0: not a pair
};

const GbkTable& gbk_table() {
  static const GbkTable table(IconvHandle(kUtf16, iconv_name(kGbkCodePage)).get(),
                              IconvHandle(iconv_name(kGbkCodePage), kUtf16).get());
  return table;
}

bool is_high_surrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool is_low_surrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

}  // namespace

bool is_known_code_page(int32_t code_page) { return iconv_name(code_page) != nullptr; }

std::u16string decode_to_utf16(std::string_view bytes, int32_t code_page) {
  const char* from = iconv_name(code_page);
  if (from == nullptr || bytes.empty()) return {};
  if (code_page != kUtf8CodePage) {
    const GbkTable& table = gbk_table();
    if (table.usable()) {
      std::u16string units;
      table.decode(bytes, units);
      return units;
    }
  }
  iconv_t cd = cached_descriptor(kUtf16, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  // A sequence cut off by the end of the input is one replacement; so is a UTF-8 lead byte with
  // the continuation bytes that follow it. In GBK a bad lead byte goes alone, so an ASCII byte
  // behind it is kept. Every input byte yields at most one UTF-16 unit, replacements included.
  const bool utf8 = code_page == kUtf8CodePage;
  auto skip = [utf8](const char* in, size_t left, int error) {
    if (error == EINVAL) return left;
    size_t length = 1;
    if (utf8) {
      const auto lead = static_cast<unsigned char>(in[0]);
      const size_t expected = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
      while (length < expected && length < left &&
             (static_cast<unsigned char>(in[length]) & 0xC0) == 0x80) {
        ++length;
      }
    }
    return length;
  };
  return convert_all<std::u16string>(cd, bytes.data(), bytes.size(), bytes.size(),
                                     std::u16string_view(&kReplacementCharacter, 1), skip);
}

std::string encode_from_utf16(std::u16string_view units, int32_t code_page) {
  const char* to = iconv_name(code_page);
  if (to == nullptr || units.empty()) return {};
  if (code_page != kUtf8CodePage) {
    if (std::optional<std::string> bytes = gbk_table().encode(units)) return *std::move(bytes);
  }
  iconv_t cd = cached_descriptor(to, kUtf16);
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  // A character that the code page lacks is one "?", a surrogate pair included.
  auto skip = [](const char* in, size_t left, int) {
    char16_t first;
    std::memcpy(&first, in, sizeof first);
    if (is_high_surrogate(first) && left >= 2 * sizeof(char16_t)) {
      char16_t second;
      std::memcpy(&second, in + sizeof(char16_t), sizeof second);
      if (is_low_surrogate(second)) return 2 * sizeof(char16_t);
    }
    return sizeof(char16_t);
  };
  auto convert = [&](std::u16string_view part) {
    return convert_all<std::string>(cd, reinterpret_cast<const char*>(part.data()),
                                    part.size() * sizeof(char16_t), part.size() * 3,
                                    std::string_view("?"), skip);
  };
  if (code_page == kUtf8CodePage) return convert(units);
  // GBK lacks U+FFFD, the mark of every invalid byte of a decoded page, and iconv pays for each
  // character it cannot convert with a new pass over its buffers (about 14 us each: a page of a
  // million invalid bytes took 14 s). So replacement characters become "?" here and only the
  // text between them goes through iconv.
  std::string encoded;
  encoded.reserve(units.size());
  while (!units.empty()) {
    const size_t run = std::min(units.find(kReplacementCharacter), units.size());
    if (run > 0) encoded += convert(units.substr(0, run));
    size_t replaced = run;
    while (replaced < units.size() && units[replaced] == kReplacementCharacter) ++replaced;
    encoded.append(replaced - run, '?');
    units.remove_prefix(replaced);
  }
  return encoded;
}

void decode_to_utf16(std::string_view bytes, int32_t code_page, std::u16string& out) {
  if (code_page != kUtf8CodePage && is_known_code_page(code_page) && gbk_table().usable()) {
    gbk_table().decode(bytes, out);
  } else {
    out = decode_to_utf16(bytes, code_page);
  }
}

Text gbk_from_utf8(std::string_view utf8) {
  return encode_from_utf16(decode_to_utf16(utf8, kUtf8CodePage), kGbkCodePage);
}

std::string utf8_from_gbk(std::string_view gbk) {
  return encode_from_utf16(decode_to_utf16(gbk, kGbkCodePage), kUtf8CodePage);
}
