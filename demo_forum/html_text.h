#pragma once

#include <string_view>
#include <vector>

#include "text/text.h"

namespace demo_forum {

// Small encodings the demo forum's pages and addresses need. Every text here is GBK; GBK trail
// bytes are never below 0x40, so the ASCII bytes these routines look at are always whole
// characters.

// t with &, ", <, > and ' written as entities, the way the forum stores titles and names.
text::Text html_escape(std::string_view t);

// "%XX" sequences as bytes and "+" as a space, as in a form body; a "%" without two hex digits
// after it stays as it is, and "%00" is dropped because a text never holds a NUL.
text::Text percent_decode(std::string_view encoded);

// The decoded value of the first field called name in a form body ("a=1&b=%41"); empty when
// absent.
text::Text form_field(std::string_view body, std::string_view name);

// The decoded values of every field called name in a form body, its name decoded too
// ("srchfid%5B%5D=98" is a field "srchfid[]"), in order.
std::vector<text::Text> form_fields(std::string_view body, std::string_view name);

// The value of the first cookie called name in a Cookie header line ("a=1; b=2"), as it
// stands; empty when absent.
text::Text cookie_value(std::string_view cookie_header, std::string_view name);

// Appends every part to out, so a page is built in one growing text.
template <typename... Parts>
void append_texts(text::Text& out, const Parts&... parts) {
  (out.append(std::string_view(parts)), ...);
}

}  // namespace demo_forum
