// Any page the forum's server could send, read by the window's handlers into list rows; then
// every row opened. Every listed address is on the forum's own host, every count a number of at
// most nine digits or nothing, only http and https addresses may ever reach the browser, and the
// form token taken from a page is a plain run of letters and digits, which cannot change the
// search form it is posted in.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>

#include "forum/board_listing.h"
#include "forum/forum_site.h"
#include "forum/row_actions.h"
#include "forum/title_search.h"
#include "fuzz/fuzz_fields.h"
#include "testing/doubles/canned_page_client.h"
#include "testing/doubles/fake_window.h"
#include "text/text_primitives.h"

using forum::ForumContext;
using forum::load_listing_page;
using forum::open_selected_url;
using forum::ProgramState;
using forum::run_title_search;
using forum::show_board_page_count;
using forum::Site;
using test_support::CannedPageClient;
using test_support::FakeWindow;
using text::left_part;
using text::lower_case_text;
using text::Text;
using window::Control;

namespace {

bool is_web_address(const Text& url) {
  const Text scheme = lower_case_text(left_part(url, 8));
  return scheme.starts_with("http://") || scheme.starts_with("https://");
}

// A count is one to nine digits, or nothing.
bool is_count(const Text& cell) {
  return cell.empty() || (cell.size() <= 9 && std::all_of(cell.begin(), cell.end(), [](char c) {
                            return c >= '0' && c <= '9';
                          }));
}

void open_every_row(ForumContext& forum, FakeWindow& window) {
  const Text on_the_forum = forum.site.base_url() + "/";
  for (const FakeWindow::Row& row : window.rows()) FUZZ_CHECK(row[2].starts_with(on_the_forum));
  for (int32_t row = 0; row < static_cast<int32_t>(window.rows().size()); ++row) {
    FUZZ_CHECK(is_count(window.cell_text(Control::kThreadList, row, 4)));
    FUZZ_CHECK(is_count(window.cell_text(Control::kThreadList, row, 5)));
  }
  for (size_t row = 0; row < window.rows().size(); ++row) {
    window.control(Control::kThreadList).selected_row = static_cast<int32_t>(row);
    open_selected_url(forum);
  }
  for (const Text& url : window.opened_urls()) FUZZ_CHECK(is_web_address(url));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CannedPageClient client("HTTP/1.1 200 OK\r\n\r\n",
                          std::string(reinterpret_cast<const char*>(data), size));
  // The forum the seed pages were written for.
  static const Site site("http://127.0.0.1:8098");
  ProgramState state;
  FakeWindow window;
  ForumContext forum{site, state, window, client};

  show_board_page_count(forum);
  load_listing_page(forum);
  FUZZ_CHECK(window.rows().size() == static_cast<size_t>(state.page_regex.match_count()));
  open_every_row(forum, window);

  window.control(Control::kSearchKeywordBox).text = "a";
  run_title_search(forum);
  open_every_row(forum, window);
  FUZZ_CHECK(state.form_hash.size() <= 32);
  for (const char c : state.form_hash) FUZZ_CHECK(std::isalnum(static_cast<unsigned char>(c)));
  return 0;
}
