#pragma once

#include <cstdint>

#include "forum/forum_context.h"

namespace forum {

// The title search: the forum's search form for the keyword box, then the result page named
// in the search page box, loaded into the list.

// A new search: posts the search for the keyword and loads its first result page.
void run_title_search(ForumContext& forum);

// Steps the search page box one page on or back and searches again for the page it then names.
void next_search_page(ForumContext& forum);
void previous_search_page(ForumContext& forum);

// Enter in the search page box searches again for the page it names.
void search_page_key_down(ForumContext& forum, int32_t key_code, int32_t modifiers);

// Enter in the keyword box searches, as "搜索" does.
void keyword_key_down(ForumContext& forum, int32_t key_code, int32_t modifiers);

}  // namespace forum
