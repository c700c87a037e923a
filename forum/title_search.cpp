#include "forum/title_search.h"

#include <utility>

#include "forum/form_hash.h"
#include "forum/forum_page.h"
#include "forum/forum_site.h"
#include "forum/list_filling.h"
#include "forum/load_status.h"
#include "forum/page_box.h"
#include "text/text_primitives.h"
#include "text/url_encoding.h"
#include "window/window_event_handlers.h"

namespace forum {

using regex::RegexObject;
using text::join_texts;
using text::number_to_text;
using text::Text;
using text::url_encode;
using web::ExchangeStatus;
using window::Control;
using window::kEnterKeyCode;
using window::Property;
using window::WindowServices;

namespace {

// The title without its highlighting, the address without the "amp;" of the page's links.
ThreadRow result_row(RegexObject& regex, int32_t match) {
  return {
      join_texts(regex.submatch_text(match, 4), regex.submatch_text(match, 5),
                 regex.submatch_text(match, 6)),
      forum_page_address(join_texts(regex.submatch_text(match, 1), regex.submatch_text(match, 2),
                                    regex.submatch_text(match, 3))),
      regex.submatch_text(match, 7)};
}

// Keeps a page of the search (empty unless it came) and its form token for the next search.
ExchangeStatus keep_search_page(ForumContext& forum, ForumPage page) {
  forum.state.search_page_text = std::move(page.text);
  take_form_hash(forum.state.search_page_text, forum.state.form_hash);
  return page.status;
}

// Posts the search for the keyword and loads the result page the page box names.
void search_again(ForumContext& forum) {
  WindowServices& window = forum.window;
  RegexObject& regex = forum.state.page_regex;
  window.delete_all_rows(Control::kThreadList);
  show_load_started(window);

  const Text keyword = url_encode(window.read_text(Control::kSearchKeywordBox, Property::kText));
  ExchangeStatus status =
      keep_search_page(forum, fetch_forum_page(forum.internet, search_form_url(),
                                               search_form_body(keyword, forum.state.form_hash)));

  // The forum answers the form with the first result page; its pager links name the search
  // it created and, counted, the result pages besides the current one. A search with a single
  // page of results has no pager, and its rows are in that answer itself.
  int32_t pager_links = 0;
  Text query_stem, page_key;
  if (status.page_came()) {
    if (regex.find_matches(search_pager_pattern(), forum.state.search_page_text)) {
      pager_links = regex.match_count();
    }
    window.write_text(kSearchPaging.total, Property::kText, number_to_text(pager_links + 1));
    query_stem = regex.submatch_text(1, 1);
    page_key = regex.submatch_text(1, 2);
  }
  const int32_t page = settle_requested_page(window, kSearchPaging);
  if (status.page_came() && pager_links > 0) {
    status = keep_search_page(
        forum, fetch_forum_page(forum.internet,
                                search_result_url(query_stem, page_key, number_to_text(page))));
  }

  if (status.page_came()) {
    fill_thread_list(window, find_threads(regex, search_row_pattern(), forum.state.search_page_text,
                                          result_row));
  } else {
    show_load_failed(window, status);
  }
  show_paging_buttons(window, kSearchPaging, page);
}

}  // namespace

void run_title_search(ForumContext& forum) {
  forum.window.write_text(kSearchPaging.page_box, Property::kText, "1");
  search_again(forum);
}

void next_search_page(ForumContext& forum) {
  step_page_box(forum.window, kSearchPaging.page_box, +1);
  search_again(forum);
}

void previous_search_page(ForumContext& forum) {
  step_page_box(forum.window, kSearchPaging.page_box, -1);
  search_again(forum);
}

void search_page_key_down(ForumContext& forum, int32_t key_code, int32_t /*modifiers*/) {
  if (key_code == kEnterKeyCode) search_again(forum);
}

void keyword_key_down(ForumContext& forum, int32_t key_code, int32_t /*modifiers*/) {
  if (key_code == kEnterKeyCode) run_title_search(forum);
}

}  // namespace forum
