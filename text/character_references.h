#pragma once

#include <string>
#include <string_view>

namespace text {

// The HTML character references of a text, decoded once for display: the named &amp; &lt; &gt;
// &quot; &apos; and &nbsp;, and decimal (&#39;) and hexadecimal (&#x27;) numeric references.
// Names are matched in any letter case, as pages write them; every reference ends with ";".
// A reference that names no character (an unknown name, a number beyond U+10FFFF, a surrogate
// or U+0000) stays as it is written, and so does "&amp;#39;" decoded to "&#39;": the result is
// never decoded again.
std::u16string decode_character_references(std::u16string_view text);

}  // namespace text
