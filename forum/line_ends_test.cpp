// A forum's web server may send its pages with CR LF line ends: the program lists the same rows
// from them as from the same pages with LF line ends, whether it lists the board or a search.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "demo_forum/demo_site.h"
#include "demo_forum/title_search.h"
#include "forum/board_listing.h"
#include "forum/forum_site.h"
#include "forum/title_search.h"
#include "testing/doubles/fake_window.h"
#include "testing/forums/test_forums.h"
#include "text/code_page.h"
#include "text/text_primitives.h"

namespace forum {

using demo_forum::build_demo_site;
using demo_forum::DemoSite;
using demo_forum::first_result_url;
using demo_forum::kResultsPerPage;
using demo_forum::search_result_page;
using demo_forum::title_search_hits;
using demo_forum::TitleSearch;
using test_support::FakeWindow;
using test_support::FixtureForum;
using test_support::loopback_client;
using text::gbk_from_utf8;
using text::replace_in_text;
using text::Text;
using window::Control;

namespace {

const std::string kListingPage = "/forum-98-1.html";
const std::string kSearchForm = "/search.php?searchsubmit=yes";

struct Listed {
  std::vector<FakeWindow::Row> listing;
  std::vector<FakeWindow::Row> search;
};

// The rows the program lists from the demo forum's first listing page and the first result
// page of a search, both sent by forum_site with line_end after every line.
Listed listed_with_line_ends(FixtureForum& forum_site, const char* line_end) {
  const Text base = forum_site.base_url();
  const DemoSite site = build_demo_site(base);
  TitleSearch search{.searchid = 7, .keyword = gbk_from_utf8("源码"), .hits = {}};
  for (const int32_t hit : title_search_hits(site.threads, search.keyword)) {
    search.hits.push_back(&site.threads[static_cast<size_t>(hit)]);
  }
  const Text results = first_result_url(base, search);
  forum_site.set_page(kListingPage, replace_in_text(site.listing_pages[0], "\n", line_end));
  forum_site.set_redirect(kSearchForm, results);
  forum_site.set_page(results.substr(base.size()),
                      replace_in_text(search_result_page(base, search, 1), "\n", line_end));

  const Site read_site(base);
  const auto internet = loopback_client();
  ProgramState state;
  FakeWindow window;
  ForumContext forum{read_site, state, window, *internet};
  Listed listed;
  show_board_page_count(forum);
  listed.listing = window.rows();
  window.control(Control::kSearchKeywordBox).text = search.keyword;
  run_title_search(forum);
  listed.search = window.rows();
  return listed;
}

TEST(LineEnds, PagesWithCrLfLineEndsListTheRowsOfPagesWithLf) {
  FixtureForum forum_site;
  const Listed lf = listed_with_line_ends(forum_site, "\n");
  ASSERT_EQ(lf.listing.size(), 20u);
  ASSERT_EQ(lf.search.size(), static_cast<size_t>(kResultsPerPage));
  const Listed cr_lf = listed_with_line_ends(forum_site, "\r\n");
  EXPECT_EQ(cr_lf.listing, lf.listing);
  EXPECT_EQ(cr_lf.search, lf.search);
}

}  // namespace

}  // namespace forum
