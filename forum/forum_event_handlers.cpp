#include "forum/forum_event_handlers.h"

#include "forum/board_listing.h"
#include "forum/row_actions.h"
#include "forum/title_search.h"

namespace forum {

using regex::RegexObject;
using text::Text;

// Each part is let go of or swapped with an empty one, which frees its storage at once, so the
// order is the one written here and not the reverse of the members' order in ProgramState. A
// large page that page_regex searched last is shared with it, and goes with it.
ForumEventHandlers::~ForumEventHandlers() {
  state_.listing_page_text.reset();
  RegexObject().swap(state_.page_regex);
  state_.search_page_text.reset();
}

void ForumEventHandlers::show_board_page_count() { forum::show_board_page_count(forum_); }
void ForumEventHandlers::load_listing_page() { forum::load_listing_page(forum_); }
void ForumEventHandlers::previous_listing_page() { forum::previous_listing_page(forum_); }
void ForumEventHandlers::next_listing_page() { forum::next_listing_page(forum_); }
void ForumEventHandlers::listing_page_key_down(int32_t key_code, int32_t modifiers) {
  forum::listing_page_key_down(forum_, key_code, modifiers);
}
void ForumEventHandlers::run_title_search() { forum::run_title_search(forum_); }
void ForumEventHandlers::next_search_page() { forum::next_search_page(forum_); }
void ForumEventHandlers::previous_search_page() { forum::previous_search_page(forum_); }
void ForumEventHandlers::search_page_key_down(int32_t key_code, int32_t modifiers) {
  forum::search_page_key_down(forum_, key_code, modifiers);
}
void ForumEventHandlers::keyword_key_down(int32_t key_code, int32_t modifiers) {
  forum::keyword_key_down(forum_, key_code, modifiers);
}
void ForumEventHandlers::list_key_down(int32_t key_code, int32_t modifiers) {
  forum::list_key_down(forum_, key_code, modifiers);
}
void ForumEventHandlers::show_row_menu() { forum::show_row_menu(forum_); }
void ForumEventHandlers::open_selected_url() { forum::open_selected_url(forum_); }
void ForumEventHandlers::copy_selected_url() { forum::copy_selected_url(forum_); }
void ForumEventHandlers::copy_selected_titles_and_urls() {
  forum::copy_selected_titles_and_urls(forum_);
}

}  // namespace forum
