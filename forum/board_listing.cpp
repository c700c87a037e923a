#include "forum/board_listing.h"

#include <utility>

#include "forum/foreign_thread_links.h"
#include "forum/form_hash.h"
#include "forum/forum_message.h"
#include "forum/forum_page.h"
#include "forum/forum_site.h"
#include "forum/list_caption.h"
#include "forum/list_filling.h"
#include "forum/load_status.h"
#include "forum/page_box.h"
#include "forum/thread_details.h"
#include "text/text_primitives.h"
#include "window/key_codes.h"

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
  forum.state.listing_page_text = std::make_shared<const Text>(std::move(page.text));
  take_form_hash(*forum.state.listing_page_text, forum.state.form_hash);
  return page.status;
}

// Every listing page carries the board's page count, so the total follows each page that came:
// a forum that was down at start-up is counted once it answers. A page without it leaves the
// total as it was, and so does a count of more than nine digits, which no board has.
void show_page_count(ForumContext& forum) {
  RegexObject& regex = forum.state.page_regex;
  if (regex.find_matches(page_count_pattern(), forum.state.listing_page_text) &&
      regex.match_count() > 0) {
    forum.window.write_text(kListingPaging.total, Property::kText, regex.submatch_text(1, 1));
  }
}

// The last reply's time is written in full in the title of a time shown as "3 天前".
ThreadRow listing_row(const Site& site, RegexObject& regex, int32_t match) {
  const Text full_time = regex.submatch_text(match, 10);
  const Text shown_time = trimmed(regex.submatch_text(match, 11));
  return {.title = regex.submatch_text(match, 4),
          .url = site.forum_page_address(regex.submatch_text(match, 1)),
          .author = regex.submatch_text(match, 6),
          .replies = count_of(regex.submatch_text(match, 7)),
          .views = count_of(regex.submatch_text(match, 8)),
          .last_reply = shown_time,
          .last_reply_key = time_sort_key(full_time.empty() ? shown_time : full_time),
          .last_poster = trimmed(regex.submatch_text(match, 9)),
          .marks = thread_marks(regex.submatch_text(match, 2), regex.submatch_text(match, 3),
                                regex.submatch_text(match, 5))};
}

// The page box and the buttons of the listing page the list shows, or of page 1 before any.
void show_listing_place(ForumContext& forum) {
  const int32_t page = forum.state.listing_page_shown > 0 ? forum.state.listing_page_shown : 1;
  forum.window.write_text(kListingPaging.page_box, Property::kText, number_to_text(page));
  show_paging_buttons(forum.window, kListingPaging, page);
}

// Loads listing page `page` into the list. The rows shown stay until the page has come and been
// read, and are then replaced in one step; a load that fails or is cancelled leaves the page
// shown before, its box and its buttons, and the note says why.
void load_page(ForumContext& forum, int32_t page) {
  WindowServices& window = forum.window;
  show_load_started(window);
  const ExchangeStatus status =
      fetch_listing_page(forum, forum.site.listing_page_url(number_to_text(page)));
  if (!status.page_came()) {
    show_load_failed(window, status);
    show_listing_place(forum);
    return;
  }
  // A board that needs a login, say, answers with the forum's message instead of its rows.
  if (const Text message = forum_message(forum.state.page_regex, *forum.state.listing_page_text);
      !message.empty()) {
    show_forum_message(window, message);
    show_listing_place(forum);
    return;
  }
  show_page_count(forum);
  const FoundThreads threads =
      find_threads(forum.state.page_regex, forum.site.listing_row_pattern(),
                   forum.state.listing_page_text, [&forum](RegexObject& regex, int32_t match) {
                     return listing_row(forum.site, regex, match);
                   });
  window.delete_all_rows(Control::kThreadList);
  const int32_t last_row = fill_thread_list(window, threads);
  if (last_row >= 0) forum.state.last_inserted_row = last_row;
  if (threads.rows.empty() && threads.complete) {
    show_foreign_thread_links(forum.site, window, forum.state.page_regex,
                              forum.state.listing_page_text);
  }
  forum.state.listing_page_shown = page;
  show_listing_place(forum);
  show_listing_caption(window, page);
}

}  // namespace

void show_board_page_count(ForumContext& forum) { load_page(forum, 1); }

void load_listing_page(ForumContext& forum) {
  load_page(forum, requested_page(forum.window, kListingPaging));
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
