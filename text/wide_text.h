#pragma once

#include <cstdint>

#include "text/byte_buffer.h"
#include "text/text.h"

namespace text {

// Kept for the general interface; the program does not call it.
// Conversion between GBK texts, wide text and UTF-8. Wide text is a ByteBuffer of UTF-16LE
// units followed by a zero unit. Code pages: 0 = the ANSI code page (GBK), 936 = GBK,
// 65001 = UTF-8.

// The UTF-8 bytes of a GBK text.
Text to_utf8_text(const Text& t);

// t, read in source_code_page, as wide text. The buffer holds as many units as t has characters
// in the ANSI code page, its zero unit included, so a conversion that yields fewer units leaves
// zero units behind. When the conversion needs more room than that, or the code page is
// unknown, the buffer comes back all zeros. An empty t gives an empty buffer.
ByteBuffer ansi_to_wide(const Text& t, int32_t source_code_page = 65001);

// The wide text w, up to its first zero unit, in target_code_page; characters the code page
// lacks become "?". An unknown code page leaves the result as the room it was given: twice the
// text's ANSI byte count, NUL included, in spaces. An empty w gives the empty text.
Text wide_to_ansi(const ByteBuffer& w, int32_t target_code_page = 0);

}  // namespace text
