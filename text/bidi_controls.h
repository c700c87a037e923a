#pragma once

#include <string>
#include <string_view>

namespace text {

// text with each bidirectional formatting character written out as its short name between CJK
// angle brackets, e.g. U+202E as "〈RLO〉": left in, "report\u202Egpj.exe" would show as
// "reportexe.jpg". The embeddings, overrides and isolates (U+202A-U+202E, U+2066-U+2069) and the
// marks (U+200E, U+200F, U+061C) are written out; every other character stays as it is.
std::u16string with_bidi_controls_shown(std::u16string_view text);

}  // namespace text
