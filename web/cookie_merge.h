#pragma once

#include "text/text.h"
#include "text/text_array.h"

namespace web {

// Kept for the general interface; the program does not call it. It runs only for a request that
// carries its own cookies (WebRequest::cookies), and the program's requests use the client's cookie
// store.

// Cookie strings are GBK texts of "name=value" items separated by ";".

// Folds the cookies a response set (new_cookies) into the cookie string sent with the request:
// the new items first, in their order, then the earlier items whose names the response did not
// set; items ending in "=deleted" are dropped and identical items kept once. Both arguments lose
// every blank; cookie_string becomes the merged string, items joined by "; ", which is also
// returned.
text::Text merge_cookies(text::Text& cookie_string, text::Text& new_cookies);

// The text in front of an item's first "=", or the whole item, blanks trimmed.
text::Text cookie_name(const text::Text& item);

// Whether some item has exactly this name (letter case significant).
bool has_cookie_named(const text::TextArray& items, const text::Text& name);

}  // namespace web
