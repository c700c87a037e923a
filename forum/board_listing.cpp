#include "forum/board_listing.h"

#include <utility>

#include "forum/form_hash.h"
#include "forum/forum_message.h"
#include "forum/forum_page.h"
#include "forum/forum_site.h"
#include "forum/list_filling.h"
#include "forum/load_status.h"
#include "forum/page_box.h"
#include "text/text_primitives.h"
#include "window/window_event_handlers.h"

namespace forum {

using regex::RegexObject;
using text::number_to_text;
using text::Text;
using web::ExchangeStatus;
using window::Control;
using window::kEnterKeyCode;
using window::Property;
using window::WindowServices;

namespace {

// Fetches a listing page and keeps its text (empty unless it came) and its form token for the
// searches that follow.
ExchangeStatus fetch_listing_page(ForumContext& forum, const Text& url) {
  ForumPage page = fetch_forum_page(forum.internet, url);
  forum.state.listing_page_text = std::move(page.text);
  take_form_hash(forum.state.listing_page_text, forum.state.form_hash);
  return page.status;
}

// Every listing page carries the board's page count, so the total follows each page that came:
// a forum that was down at start-up is counted once it answers. A page without it leaves the
// total as it was.
void show_page_count(ForumContext& forum) {
  RegexObject& regex = forum.state.page_regex;
  regex.find_matches(page_count_pattern(), forum.state.listing_page_text);
  if (regex.match_count() > 0) {
    forum.window.write_text(kListingPaging.total, Property::kText, regex.submatch_text(1, 1));
  }
}

ThreadRow listing_row(RegexObject& regex, int32_t match) {
  return {regex.submatch_text(match, 2), forum_page_address(regex.submatch_text(match, 1)),
          regex.submatch_text(match, 3)};
}

}  // namespace

void show_board_page_count(ForumContext& forum) {
  WindowServices& window = forum.window;
  show_load_started(window);
  const ExchangeStatus status = fetch_listing_page(forum, listing_page_url("1"));
  if (status.page_came()) {
    show_page_count(forum);
    window.write_text(Control::kStatusNote, Property::kText, {});
  } else {
    show_load_failed(window, status);
  }
  show_paging_buttons(window, kListingPaging, settle_requested_page(window, kListingPaging));
}

void load_listing_page(ForumContext& forum) {
  WindowServices& window = forum.window;
  window.delete_all_rows(Control::kThreadList);
  const int32_t page = settle_requested_page(window, kListingPaging);
  show_load_started(window);
  const ExchangeStatus status = fetch_listing_page(forum, listing_page_url(number_to_text(page)));
  const Text message = status.page_came()
                           ? forum_message(forum.state.page_regex, forum.state.listing_page_text)
                           : Text();
  if (!message.empty()) {
    show_forum_message(window, message);
  } else if (status.page_came()) {
    show_page_count(forum);
    const int32_t last_row =
        fill_thread_list(window, find_threads(forum.state.page_regex, listing_row_pattern(),
                                              forum.state.listing_page_text, listing_row));
    if (last_row >= 0) forum.state.last_inserted_row = last_row;
  } else {
    show_load_failed(window, status);
  }
  show_paging_buttons(window, kListingPaging, page);
}

void next_listing_page(ForumContext& forum) {
  step_page_box(forum.window, kListingPaging.page_box, +1);
  load_listing_page(forum);
}

void previous_listing_page(ForumContext& forum) {
  step_page_box(forum.window, kListingPaging.page_box, -1);
  load_listing_page(forum);
}

void listing_page_key_down(ForumContext& forum, int32_t key_code, int32_t /*modifiers*/) {
  if (key_code == kEnterKeyCode) load_listing_page(forum);
}

}  // namespace forum
