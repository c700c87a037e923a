#include "forum/forum_event_handlers.h"

#include "forum/board_listing.h"
#include "forum/row_actions.h"
#include "forum/title_search.h"

void ForumEventHandlers::show_board_page_count() { ::show_board_page_count(forum_); }
void ForumEventHandlers::load_listing_page() { ::load_listing_page(forum_); }
void ForumEventHandlers::previous_listing_page() { ::previous_listing_page(forum_); }
void ForumEventHandlers::next_listing_page() { ::next_listing_page(forum_); }
void ForumEventHandlers::listing_page_key_down(int32_t key_code, int32_t modifiers) {
  ::listing_page_key_down(forum_, key_code, modifiers);
}
void ForumEventHandlers::run_title_search() { ::run_title_search(forum_); }
void ForumEventHandlers::next_search_page() { ::next_search_page(forum_); }
void ForumEventHandlers::previous_search_page() { ::previous_search_page(forum_); }
void ForumEventHandlers::search_page_key_down(int32_t key_code, int32_t modifiers) {
  ::search_page_key_down(forum_, key_code, modifiers);
}
void ForumEventHandlers::keyword_key_down(int32_t key_code, int32_t modifiers) {
  ::keyword_key_down(forum_, key_code, modifiers);
}
void ForumEventHandlers::list_key_down(int32_t key_code, int32_t modifiers) {
  ::list_key_down(forum_, key_code, modifiers);
}
void ForumEventHandlers::show_row_menu() { ::show_row_menu(forum_); }
void ForumEventHandlers::open_selected_url() { ::open_selected_url(forum_); }
void ForumEventHandlers::copy_selected_url() { ::copy_selected_url(forum_); }
