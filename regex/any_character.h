#pragma once

#include <string>
#include <string_view>

namespace regex {

// pattern with every "." that stands for any character written as "[^\n]", so that it matches
// a CR as the scripting engine's "." does, while the engine keeps CR, LF and CR LF as line breaks
// for "^" and "$". A "." that is escaped, quoted (\Q...\E) or inside a character class stays as
// it is.
std::u16string with_dot_as_any_but_line_feed(std::u16string_view pattern);

}  // namespace regex
