#pragma once

#include <cstdint>

#include "forum/forum_context.h"

namespace forum {

// The board listing: the page count at start, and listing pages loaded into the list.

// On the window's creation: fetches listing page 1 and shows the board's page count.
void show_board_page_count(ForumContext& forum);

// Loads the listing page named in the page box into the list.
void load_listing_page(ForumContext& forum);

// Steps the page box one page on or back and loads that page.
void next_listing_page(ForumContext& forum);
void previous_listing_page(ForumContext& forum);

// Enter in the page box loads the page it names.
void listing_page_key_down(ForumContext& forum, int32_t key_code, int32_t modifiers);

}  // namespace forum
