#pragma once

#include "text/text.h"

namespace text {

// Percent-encodes t byte by byte: each byte becomes "%" and two upper-case hex digits, a blank
// included (never "+"). With keep_plain, "-", ".", digits and ASCII letters stay as they are
// (the "/" does not). With as_utf8 the UTF-8 form of the GBK text is encoded instead of its GBK
// bytes. An empty t gives the empty text.
Text url_encode(const Text& t, bool keep_plain = false, bool as_utf8 = false);

}  // namespace text
