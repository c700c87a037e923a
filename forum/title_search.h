#pragma once

#include <cstdint>

#include "forum/forum_context.h"

namespace forum {

// The title search: the forum's search form for the keyword box, then its result pages, loaded
// into the list. A new search posts the form; the forum redirects it to the first result page,
// whose address names the search, and a page turn asks for a result page of that search alone.
// The list, the page box, the total and the buttons change only when a result page has come and
// been read; otherwise they keep what they showed and the note says why.

// A new search for the keyword box's keyword (blanks at both ends dropped), from page 1. A blank
// keyword sends nothing and the note asks for one.
void run_title_search(ForumContext& forum);

// The result page after or before the one the page box names, within the search's pages.
void next_search_page(ForumContext& forum);
void previous_search_page(ForumContext& forum);

// Enter in the search page box loads the result page it names, within the search's pages; a
// new search before any search has results.
void search_page_key_down(ForumContext& forum, int32_t key_code, int32_t modifiers);

// Enter in the keyword box searches, as "搜索" does.
void keyword_key_down(ForumContext& forum, int32_t key_code, int32_t modifiers);

}  // namespace forum
