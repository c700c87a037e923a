#pragma once

#include "text/text.h"

namespace forum {

// Everything the program knows about the forum's addresses, its search form and the layout of
// its pages, in one place. Every text here is GBK.

// Scheme and host of the forum, without a trailing slash; the build's default until
// set_forum_base_url replaces it.
const text::Text& forum_base_url();
// Chooses the forum for this run. Call it before the first page is loaded: the patterns below
// are built from the address the first time they are asked for and keep it.
void set_forum_base_url(const text::Text& base_url);

// Listing page `page` of the source-sharing board; page is used as written, unchecked.
text::Text listing_page_url(const text::Text& page);

// Finds the board's page count in a listing page; group 1 is the count in at most nine digits
// (a longer run is no count and is not found).
const text::Text& page_count_pattern();

// Thread links on the forum's pages are written either with the forum's address in front or
// relative to it ("thread-6-1-1.html"); the row patterns take both and give the address relative
// to the forum, and this puts the forum's address and "/" in front of it. Links to any other
// host are not rows.
text::Text forum_page_address(const text::Text& relative_address);

// Finds one ordinary thread row of a listing page: group 1 the thread's address relative to the
// forum, 2 the title, 3 the author (empty, or the name the forum shows, for an anonymous
// thread). The row's states ("有新回复", "关闭的主题", "投票", ...) do not matter; pinned
// threads are not rows.
const text::Text& listing_row_pattern();
// The same for the forum at base_url, e.g. a test forum.
text::Text listing_row_pattern_for(const text::Text& base_url);

// Where the title-search form is posted, and its body for an already percent-encoded keyword
// and the form token of the visitor's session (empty when no page has given one, which posts a
// fixed token instead).
text::Text search_form_url();
text::Text search_form_body(const text::Text& encoded_keyword, const text::Text& form_hash);

// What stands right before the form token in every page's search form; the token itself is
// the run of ASCII letters and digits up to the closing quote.
const text::Text& form_hash_field();

// Finds the numbered pager links of a search answer: group 1 the query stem, 2 the page key.
const text::Text& search_pager_pattern();

// The address of a search result page.
text::Text search_result_url(const text::Text& query_stem, const text::Text& page_key,
                             const text::Text& page_number);

// Finds one thread row of a result page. Groups 1-3 joined are the thread's address relative to
// the forum, 4-6 the title around its highlighted keyword (5), 7 the author (empty, or the name
// the forum shows, for an anonymous thread). Only highlighted titles match.
const text::Text& search_row_pattern();
text::Text search_row_pattern_for(const text::Text& base_url);

}  // namespace forum
