#pragma once

#include <string_view>

namespace regex {

// True when nothing in pattern can fold the case of a character beyond ASCII: every character
// it names is ASCII or from a script without case (Chinese characters and punctuation), and it
// has no back reference, which would compare whatever characters a group took.
//
// Over text without surrogates, and without the two characters that fold to ASCII letters
// (U+017F and U+212A, which GBK lacks), PCRE2 then finds the same matches by code unit as by
// character; by code unit it runs the forum's patterns over a page twice as fast.
bool folds_case_in_ascii_only(std::u16string_view pattern);

}  // namespace regex
