#include "forum/board_listing.h"

#include "app/window_event_handlers.h"
#include "forum/form_hash.h"
#include "forum/forum_site.h"
#include "forum/list_filling.h"
#include "forum/page_box.h"
#include "text/byte_buffer.h"
#include "text/text_primitives.h"
#include "web/fetch_web_page.h"

namespace {

// Fetches a listing page and keeps its text and form token for the searches that follow.
const Text& fetch_listing_page(ForumContext& forum, const Text& url) {
  forum.state.listing_page_text = bytes_to_text(fetch_web_page(forum.internet, url));
  take_form_hash(forum.state.listing_page_text, forum.state.form_hash);
  return forum.state.listing_page_text;
}

}  // namespace

void show_board_page_count(ForumContext& forum) {
  const Text& page = fetch_listing_page(forum, listing_page_url("1"));
  forum.state.page_regex.find_matches(page_count_pattern(), page);
  forum.window.write_text(Control::标签2, Property::kText,
                          forum.state.page_regex.submatch_text(1, 1));
}

void load_listing_page(ForumContext& forum) {
  WindowServices& window = forum.window;
  RegexObject& regex = forum.state.page_regex;
  window.delete_all_rows(Control::超级列表框1);
  const Text page_part = window.read_text(Control::编辑框1, Property::kText);
  const Text& page = fetch_listing_page(forum, listing_page_url(page_part));
  regex.find_matches(listing_row_pattern(), page);
  const int32_t count = regex.match_count();
  for (int32_t i = 1; i <= count; ++i) {
    const int32_t row = append_numbered_row(window);
    forum.state.last_inserted_row = row;
    window.set_cell_text(Control::超级列表框1, row, 1, regex.submatch_text(i, 2));
    window.set_cell_text(Control::超级列表框1, row, 2,
                         forum_page_address(regex.submatch_text(i, 1)));
    window.set_cell_text(Control::超级列表框1, row, 3, regex.submatch_text(i, 3));
    show_fill_progress(window, i, count);
  }
  finish_fill(window, count);
}

void next_listing_page(ForumContext& forum) {
  step_page_box(forum.window, Control::编辑框1, +1);
  forum.window.write_integer(Control::按钮2, Property::kDisabled, 0);
  load_listing_page(forum);
}

void previous_listing_page(ForumContext& forum) {
  step_page_box(forum.window, Control::编辑框1, -1);
  load_listing_page(forum);
  disable_previous_on_page_one(forum.window, Control::编辑框1, Control::按钮2);
}

void listing_page_key_down(ForumContext& forum, int32_t key_code, int32_t /*modifiers*/) {
  if (key_code == kEnterKeyCode) load_listing_page(forum);
}
