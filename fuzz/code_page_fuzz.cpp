// Decoding page bytes that claim to be GBK or UTF-8, and encoding back.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_fields.h"
#include "text/code_page.h"
#include "text/wide_text.h"

using text::ansi_to_wide;
using text::ByteBuffer;
using text::decode_to_utf16;
using text::encode_from_utf16;
using text::gbk_from_utf8;
using text::kGbkCodePage;
using text::kUtf8CodePage;
using text::Text;
using text::utf8_from_gbk;
using text::wide_to_ansi;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (const int32_t code_page : {kGbkCodePage, kUtf8CodePage}) {
    const std::u16string units = decode_to_utf16(bytes, code_page);
    // Each byte yields at most one unit: an invalid byte one U+FFFD, a character one or two.
    FUZZ_CHECK(units.size() <= bytes.size());
    const std::string encoded = encode_from_utf16(units, code_page);
    // Valid text round-trips; only the replacement characters may change it.
    FUZZ_CHECK(units.find(u'\uFFFD') != std::u16string::npos || encoded == bytes);
  }
  // Wide text is UTF-16LE bytes, so the input read that way may hold lone surrogates.
  const ByteBuffer wide(data, size);
  (void)wide_to_ansi(wide, 0);
  (void)wide_to_ansi(wide, kUtf8CodePage);
  const Text text(bytes.substr(0, bytes.find('\0')));
  (void)ansi_to_wide(text, kGbkCodePage);
  (void)ansi_to_wide(text, kUtf8CodePage);
  (void)gbk_from_utf8(bytes);
  (void)utf8_from_gbk(bytes);
  return 0;
}
