#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "text/text.h"

namespace text {

// Conversion between the code pages the program meets and UTF-16. Code pages 0 (the ANSI code
// page, GBK on the systems the program is made for) and 936 are GBK with the euro sign at 0x80;
// 65001 is UTF-8.
inline constexpr int32_t kAnsiCodePage = 0;
inline constexpr int32_t kGbkCodePage = 936;
inline constexpr int32_t kUtf8CodePage = 65001;

bool is_known_code_page(int32_t code_page);

// Decodes bytes of code_page to UTF-16; every character decoded encodes back to its bytes. In
// GBK a lead byte (0x81-0xFE) and a trail byte (0x40-0x7E, 0x80-0xFE) are one character: pairs
// the code page leaves unassigned decode as on the desktop, the user-defined areas to the Private
// Use Area, or to the characters browsers give them, and a pair still unknown is one U+FFFD. A
// byte that is no character and starts no pair with the next one (a lead byte before an ASCII
// byte or at the very end) is one U+FFFD on its own. In UTF-8 every invalid or cut-off sequence
// is one U+FFFD. Either way the characters after a bad sequence decode as if it were absent.
// GBK decodes to characters of the Basic Multilingual Plane only: never a surrogate.
// An unknown code page gives the empty string.
std::u16string decode_to_utf16(std::string_view bytes, int32_t code_page);

// As decode_to_utf16, into out, whose storage is reused: decoding a page of several megabytes
// into the storage of the last one spares a fresh allocation and its zeroing. Storage far larger
// than the text needs is given up instead.
void decode_to_utf16(std::string_view bytes, int32_t code_page, std::u16string& out);

// Encodes UTF-16 to code_page; a character the code page lacks (or a lone surrogate) becomes "?".
// An unknown code page gives the empty string.
std::string encode_from_utf16(std::u16string_view units, int32_t code_page);

// Program literals are written in UTF-8 in the sources and used as GBK texts.
Text gbk_from_utf8(std::string_view utf8);
std::string utf8_from_gbk(std::string_view gbk);

}  // namespace text
