#pragma once

#include <string_view>

// True when pattern finds the same matches whether PCRE2 reads it and the text by character
// (UTF mode) or by code unit, over any text that GBK bytes decode to. Such text holds no
// surrogate, so the two readings part only where the case or the class of a non-ASCII
// character counts: ignoring case, "σ" finds "Σ" by character alone. Reading by code unit is
// faster, so a page is searched that way when this holds.
bool matches_alike_by_code_unit(std::u16string_view pattern);
