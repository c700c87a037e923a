#include "text/wide_text.h"

#include <cstring>
#include <string>
#include <string_view>

#include "text/code_page.h"

namespace text {

namespace {

// The text as the conversion functions read it: up to its terminating NUL.
std::string_view up_to_nul(const Text& t) {
  const std::string_view bytes = t;
  return bytes.substr(0, bytes.find('\0'));
}

// The UTF-16 units of w up to its first zero unit, or all whole units when there is none; a
// lone byte at the end is no unit.
std::u16string units_up_to_zero(const ByteBuffer& w) {
  std::u16string units(w.size() / 2, u'\0');
  if (!units.empty()) std::memcpy(units.data(), w.data(), units.size() * 2);
  if (const size_t zero = units.find(u'\0'); zero != std::u16string::npos) units.resize(zero);
  return units;
}

}  // namespace

ByteBuffer ansi_to_wide(const Text& t, int32_t source_code_page) {
  const std::string_view bytes = up_to_nul(t);
  if (bytes.empty()) return {};
  // The room is measured in the ANSI code page whatever the source code page is, as the size
  // query of the platform call is made there; the count includes the zero unit.
  const size_t room = decode_to_utf16(bytes, kAnsiCodePage).size() + 1;
  ByteBuffer buffer(std::string(2 * room, '\0'));
  if (!is_known_code_page(source_code_page)) return buffer;
  const std::u16string units = decode_to_utf16(bytes, source_code_page);
  if (units.size() + 1 > room) return buffer;
  std::memcpy(buffer.data(), units.data(), units.size() * 2);
  return buffer;
}

Text wide_to_ansi(const ByteBuffer& w, int32_t target_code_page) {
  if (w.empty()) return {};
  const std::u16string units = units_up_to_zero(w);
  if (!is_known_code_page(target_code_page)) {
    // A failed conversion writes nothing into the room made for it: twice the ANSI byte count,
    // NUL included, filled with spaces.
    const size_t ansi_bytes = encode_from_utf16(units, kAnsiCodePage).size() + 1;
    return Text(2 * ansi_bytes, ' ');
  }
  // The room of twice the ANSI byte count holds any text of ASCII and GBK characters in UTF-8,
  // but not, say, a row of euro signs (one byte in GBK, three in UTF-8); such a text is still
  // converted whole rather than cut at the room's end.
  return encode_from_utf16(units, target_code_page);
}

Text to_utf8_text(const Text& t) {
  return wide_to_ansi(ansi_to_wide(t, kGbkCodePage), kUtf8CodePage);
}

}  // namespace text
