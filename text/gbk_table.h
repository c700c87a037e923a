#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace text {

// GBK <-> UTF-16 by tables. iconv turns a page into UTF-16 through its generic machinery, a few
// hundred megabytes a second; tables filled once by asking iconv itself about every byte and
// pair are many times faster. The pairs iconv's code page 936 leaves unassigned decode as on the
// desktop and in browsers: the user-defined areas to the Private Use Area, the rest to the
// characters GB18030 gives them or else to the Private Use Area too.

// Whether two byte values (0-255) are a lead byte and a trail byte: one character, or one U+FFFD.
constexpr bool is_gbk_pair(int lead, int trail) {
  return lead >= 0x81 && lead <= 0xFE &&
         ((trail >= 0x40 && trail <= 0x7E) || (trail >= 0x80 && trail <= 0xFE));
}

// False when iconv answered in a way the tables cannot hold; conversion then stays with iconv.
bool gbk_tables_usable();

// Replaces out with the UTF-16 units of the GBK bytes. A lead byte and a trail byte are one
// character, or one U+FFFD when the tables know none; any other byte that is no character alone,
// such as a lead byte before a byte that cannot trail it or at the very end, is one U+FFFD.
// Reuses out's storage when it is large enough.
void decode_gbk_by_table(std::string_view bytes, std::u16string& out);

// The UTF-16 form of a GBK text in storage of its own, with which of its units were decoded from
// two bytes: bit u % 64 of word u / 64 of two_byte_units for unit u. Every other unit took one
// byte, so the byte a unit starts at is its index plus the marks before it.
struct MarkedGbkUnits {
  std::unique_ptr<char16_t[]> storage;  // room for a unit a byte
  size_t size = 0;
  std::vector<uint64_t> two_byte_units;  // a word beyond the last unit
  bool has_replacements = false;         // some bytes decoded to U+FFFD, which encodes as "?"

  std::u16string_view units() const { return {storage.get(), size}; }
};

// As decode_gbk_by_table, into fresh storage that is written once (not zeroed first), marking
// the units that took two bytes.
[[nodiscard]] MarkedGbkUnits decode_gbk_by_table_marked(std::string_view bytes);

// The GBK bytes of units, each character's the bytes it decodes from, U+FFFD as "?"; nothing
// when a unit is neither ASCII, U+FFFD nor a character that GBK bytes decode to, which iconv
// then handles.
[[nodiscard]] std::optional<std::string> encode_gbk_by_table(std::u16string_view units);

}  // namespace text
