#include "forum/title_search.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "forum/form_hash.h"
#include "forum/forum_message.h"
#include "forum/forum_page.h"
#include "forum/forum_site.h"
#include "forum/list_caption.h"
#include "forum/list_filling.h"
#include "forum/load_status.h"
#include "forum/page_box.h"
#include "forum/thread_details.h"
#include "text/byte_buffer.h"
#include "text/code_page.h"
#include "text/text_primitives.h"
#include "text/url_encoding.h"
#include "web/fetch_web_page.h"
#include "window/key_codes.h"

namespace forum {

using regex::RegexObject;
using text::bytes_to_text;
using text::find_in_text;
using text::gbk_from_utf8;
using text::join_texts;
using text::number_to_text;
using text::split_at;
using text::Text;
using text::text_to_integer;
using text::trim_blanks;
using text::url_encode;
using web::ExchangeOutcome;
using web::ExchangeStatus;
using window::Control;
using window::kEnterKeyCode;
using window::Property;
using window::WindowServices;

namespace {

// What a search load brought: how the last exchange ended and, when it came, the page's text
// or the forum's message in place of it.
struct SearchAnswer {
  ExchangeStatus status;
  Text page;
  Text message;
  Text result_address;  // of the search whose page this is
};

// A result shows when the thread was posted, not when it was last answered; the last reply's
// cell shows that time, the only one the row gives.
ThreadRow result_row(const Site& site, RegexObject& regex, int32_t match) {
  const Text posted = trimmed(regex.submatch_text(match, 7));
  return {.title = without_highlight_markup(regex.submatch_text(match, 4)),
          .url = site.forum_page_address(join_texts(regex.submatch_text(match, 1),
                                                    regex.submatch_text(match, 2),
                                                    regex.submatch_text(match, 3))),
          .author = regex.submatch_text(match, 8),
          .replies = count_of(regex.submatch_text(match, 5)),
          .views = count_of(regex.submatch_text(match, 6)),
          .last_reply = posted,
          .last_reply_key = time_sort_key(posted)};
}

// The value of the first header line called name ("Location") in a response head; empty when
// there is none.
Text header_value(const Text& raw_headers, const Text& name) {
  const Text prefix = join_texts(name, ":");
  for (const Text& line : split_at(raw_headers, "\r\n")) {
    if (find_in_text(line, prefix, 1, true) == 1) return trim_blanks(line.substr(prefix.size()));
  }
  return {};
}

// A page that came is read for the forum's message, and its form token kept for the next search.
SearchAnswer answer_of(ForumContext& forum, ExchangeStatus status, Text page) {
  SearchAnswer answer{status, std::move(page), {}, {}};
  if (status.page_came()) {
    take_form_hash(answer.page, forum.state.form_hash);
    answer.message = forum_message(forum.state.page_regex, answer.page);
  }
  return answer;
}

SearchAnswer fetch_result_page(ForumContext& forum, const Text& url, const Text& result_address) {
  ForumPage page = fetch_forum_page(forum.internet, url);
  SearchAnswer answer = answer_of(forum, page.status, std::move(page.text));
  answer.result_address = result_address;
  return answer;
}

// Posts a new search for keyword and fetches its result page `page`. The forum answers the form
// with a redirection to the first result page, or with its message page when it refuses.
SearchAnswer post_search(ForumContext& forum, const Text& keyword, int32_t page) {
  web::WebResult posted = web::fetch_web_page(
      forum.internet,
      {.url = forum.site.search_form_url(),
       .method = web::Method::kPost,
       .text_body = forum.site.search_form_body(url_encode(keyword), forum.state.form_hash),
       .no_redirect = true});
  const ExchangeStatus status = posted.status;
  const bool redirected = status.page_came() && status.http_status >= 300;
  SearchAnswer answer =
      answer_of(forum, status, status.page_came() ? bytes_to_text(std::move(posted.body)) : Text());
  if (!redirected) return answer;
  const Text address =
      forum.site.search_result_address(header_value(posted.raw_headers, "Location"));
  if (address.empty()) {
    // A search that leads off the forum, or nowhere, has no result page to read.
    answer.status = {ExchangeOutcome::kBroken, 0};
    return answer;
  }
  return fetch_result_page(
      forum, page == 1 ? address : forum.site.search_result_page_url(address, page), address);
}

// The search expired at the forum (it keeps only the latest searches): searching again finds
// the same threads.
bool says_search_expired(const Text& message) {
  static const Text expired = gbk_from_utf8("过期");
  return find_in_text(message, expired) > 0;
}

// The forum's count of result pages: "共 N 页" beside the pager when there are many, else the
// highest page linked, and at least the page shown, which the pager does not link.
int32_t result_page_count(RegexObject& regex, const std::shared_ptr<const Text>& page,
                          int32_t shown_page) {
  if (regex.find_matches(page_count_pattern(), page, {}, {}, false) && regex.match_count() > 0) {
    return std::max(1, text_to_integer(regex.submatch_text(1, 1)));
  }
  int32_t highest = shown_page;
  // The links read before a search cut short by a bound still name pages that exist.
  static_cast<void>(regex.find_matches(search_page_link_pattern(), page));
  for (int32_t match = 1; match <= regex.match_count(); ++match) {
    highest = std::max(highest, text_to_integer(regex.submatch_text(match, 1)));
  }
  return highest;
}

// Loads result page `page` of the search for keyword (GBK, as typed) into the list: a page of
// the search shown when there is one and new_search is false, else a new search. When the
// forum says the search shown has expired, it is searched again once.
void load_search_page(ForumContext& forum, const Text& keyword, int32_t page, bool new_search) {
  WindowServices& window = forum.window;
  ProgramState& state = forum.state;
  show_load_started(window);
  SearchAnswer answer;
  if (!new_search && !state.search_result_address.empty()) {
    answer = fetch_result_page(forum,
                               forum.site.search_result_page_url(state.search_result_address, page),
                               state.search_result_address);
    new_search = answer.status.page_came() && says_search_expired(answer.message);
  } else {
    new_search = true;
  }
  if (new_search) answer = post_search(forum, keyword, page);
  state.search_page_text = std::make_shared<const Text>(std::move(answer.page));

  if (!answer.status.page_came()) return show_load_failed(window, answer.status);
  if (!answer.message.empty()) return show_forum_message(window, answer.message);
  FoundThreads threads = find_threads(
      state.page_regex, forum.site.search_row_pattern(), state.search_page_text,
      [&forum](RegexObject& regex, int32_t match) { return result_row(forum.site, regex, match); });

  const bool has_results = !threads.rows.empty();
  const int32_t page_count =
      result_page_count(state.page_regex, state.search_page_text, has_results ? page : 1);
  state.search_keyword = has_results ? keyword : Text();
  state.search_result_address = has_results ? answer.result_address : Text();
  window.delete_all_rows(Control::kThreadList);
  fill_thread_list(window, threads);
  window.write_text(kSearchPaging.total, Property::kText,
                    has_results ? number_to_text(page_count) : Text());
  window.write_text(kSearchPaging.page_box, Property::kText,
                    number_to_text(has_results ? page : 1));
  show_search_caption(window, keyword, page, has_results ? page_count : 0);
  if (has_results) {
    show_paging_buttons(window, kSearchPaging, page);
  } else {
    window.set_enabled(kSearchPaging.previous, false);
    window.set_enabled(kSearchPaging.next, false);
  }
}

// The result page `step` pages from the one the page box names, within the search's pages.
void turn_search_page(ForumContext& forum, int32_t step) {
  WindowServices& window = forum.window;
  if (forum.state.search_result_address.empty()) return run_title_search(forum);
  const int32_t total = text_to_integer(window.read_text(kSearchPaging.total, Property::kText));
  const int32_t page =
      std::clamp(text_to_integer(window.read_text(kSearchPaging.page_box, Property::kText)) + step,
                 1, std::max(1, total));
  load_search_page(forum, forum.state.search_keyword, page, false);
}

}  // namespace

void run_title_search(ForumContext& forum) {
  const Text keyword =
      trim_blanks(forum.window.read_text(Control::kSearchKeywordBox, Property::kText));
  if (keyword.empty()) {
    static const Text ask = gbk_from_utf8("请输入关键字");
    forum.window.write_text(Control::kStatusNote, Property::kText, ask);
    return;
  }
  forum.window.remember_search_keyword(keyword);
  load_search_page(forum, keyword, 1, true);
}

void next_search_page(ForumContext& forum) { turn_search_page(forum, +1); }

void previous_search_page(ForumContext& forum) { turn_search_page(forum, -1); }

void search_page_key_down(ForumContext& forum, int32_t key_code, int32_t /*modifiers*/) {
  if (key_code == kEnterKeyCode) turn_search_page(forum, 0);
}

void keyword_key_down(ForumContext& forum, int32_t key_code, int32_t /*modifiers*/) {
  if (key_code == kEnterKeyCode) run_title_search(forum);
}

}  // namespace forum
