#include "text/code_page.h"

#include <iconv.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <map>
#include <optional>
#include <utility>

#include "text/gbk_table.h"

namespace text {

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

// GBK, the code page of pages and of the program's texts, goes through the tables when iconv
// let them be built.
bool decodes_by_table(int32_t code_page) {
  return code_page != kUtf8CodePage && iconv_name(code_page) != nullptr && gbk_tables_usable();
}

bool is_high_surrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool is_low_surrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

}  // namespace

bool is_known_code_page(int32_t code_page) { return iconv_name(code_page) != nullptr; }

std::u16string decode_to_utf16(std::string_view bytes, int32_t code_page) {
  const char* from = iconv_name(code_page);
  if (from == nullptr || bytes.empty()) return {};
  if (decodes_by_table(code_page)) {
    std::u16string units;
    decode_gbk_by_table(bytes, units);
    return units;
  }
  iconv_t cd = cached_descriptor(kUtf16, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  // A sequence cut off by the end of the input is one replacement; so is a UTF-8 lead byte with
  // the continuation bytes that follow it, and a GBK pair iconv does not know, whose trail byte
  // would otherwise start a pair with the next byte. A GBK lead byte before a byte that cannot
  // trail it goes alone, so an ASCII byte behind it is kept. Every input byte yields at most one
  // UTF-16 unit, replacements included.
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
    } else if (left > 1 &&
               is_gbk_pair(static_cast<unsigned char>(in[0]), static_cast<unsigned char>(in[1]))) {
      length = 2;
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
    if (std::optional<std::string> bytes = encode_gbk_by_table(units)) return *std::move(bytes);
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
  // Here the tables could not take the text. GBK lacks U+FFFD, the mark of every invalid byte
  // of a decoded page, and iconv pays for each character it cannot convert with a new pass over
  // its buffers (about 14 us each: a page of a million invalid bytes took 14 s). So replacement
  // characters become "?" here too and only the text between them goes through iconv.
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
  // The storage of a page of many megabytes is not held on through the small pages after it.
  constexpr size_t kKeptSlackUnits = 64 << 10;
  if (out.capacity() > 2 * bytes.size() + kKeptSlackUnits) std::u16string().swap(out);
  if (decodes_by_table(code_page)) {
    decode_gbk_by_table(bytes, out);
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

}  // namespace text
