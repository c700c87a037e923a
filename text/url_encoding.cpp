/*
 * Percent-encodes a text byte by byte, after first turning it from GBK into UTF-8 through
 * to_utf8_text when asked.
 */
#include "text/url_encoding.h"

#include "text/byte_buffer.h"
#include "text/text_primitives.h"
#include "text/wide_text.h"

namespace text {

namespace {

bool stays_plain(unsigned char b) {
  return b == '-' || b == '.' || (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') ||
         (b >= 'a' && b <= 'z');
}

}  // namespace

Text url_encode(const Text& t, bool keep_plain, bool as_utf8) {
  if (t.empty()) return {};
  const ByteBuffer bytes = text_to_bytes(as_utf8 ? to_utf8_text(t) : t);
  Text encoded;
  encoded.reserve(bytes.size() * 3);
  for (const unsigned char b : bytes.view()) {
    if (keep_plain && stays_plain(b)) {
      encoded += static_cast<char>(b);
      continue;
    }
    const Text hex = hex_of(b);
    encoded += '%';
    // hex_of writes no leading zero, so a byte below 0x10 gets one here: 0x0A gives "A" and then
    // "%0A".
    if (hex.size() < 2) encoded += '0';
    encoded += hex;
  }
  return encoded;
}

}  // namespace text
