#pragma once

#include <optional>
#include <string>
#include <string_view>

// GBK <-> UTF-16 by tables. iconv turns a page into UTF-16 through its generic machinery, a few
// hundred megabytes a second; tables filled once by asking iconv itself about every byte and
// pair give the same units, replacements included, many times faster.

// False when iconv answered in a way the tables cannot hold; conversion then stays with iconv.
bool gbk_tables_usable();

// Replaces out with the UTF-16 units of the GBK bytes, exactly as iconv decodes them with every
// invalid or cut-off sequence as one U+FFFD. Reuses out's storage when it is large enough.
void decode_gbk_by_table(std::string_view bytes, std::u16string& out);

// The GBK bytes of units exactly as iconv gives them, U+FFFD as "?"; nothing when a unit is
// neither ASCII, U+FFFD nor a character that GBK bytes decode to, which iconv then handles.
std::optional<std::string> encode_gbk_by_table(std::u16string_view units);
