// Pages and servers that are broken or built to hurt, read by the window's handlers.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "forum/board_listing.h"
#include "forum/forum_site.h"
#include "forum/list_filling.h"
#include "forum/row_actions.h"
#include "forum/title_search.h"
#include "testing/doubles/fake_window.h"
#include "testing/forums/test_forums.h"
#include "text/code_page.h"
#include "text/text_primitives.h"

namespace forum {

using test_support::FakeWindow;
using test_support::FixtureForum;
using test_support::listing_fixture_page;
using test_support::listing_url;
using test_support::loopback_client;
using text::gbk_from_utf8;
using text::join_texts;
using text::replace_in_text;
using text::Text;
using web::CurlInternetClient;
using window::Control;

namespace {

using namespace std::chrono_literals;
using Row = FakeWindow::Row;

// A listing page of the forum at base with one row whose title and author stand in the page as
// given.
Text page_with_row(const Text& base, const Text& title, const Text& author) {
  return join_texts("<tr><td><a href=\"", listing_url(base, 1), "\" title=\"",
                    gbk_from_utf8("新窗口打开"), "\"></a></td><th><a href=\"", listing_url(base, 1),
                    "\" class=\"s xst\">", title,
                    "</a></th><td><cite><a href=\"space-uid-1.html\" style=\"color: #F60;\">",
                    author, "</a></cite></td></tr>\n");
}

Text repeated(const Text& unit, int times) {
  Text all;
  for (int i = 0; i < times; ++i) all += unit;
  return all;
}

class PageFaultsTest : public testing::Test {
 protected:
  std::chrono::steady_clock::duration load_page(const std::string& page) {
    window_.control(Control::kListingPageBox).text = page;
    const auto start = std::chrono::steady_clock::now();
    load_listing_page(forum_);
    return std::chrono::steady_clock::now() - start;
  }

  FixtureForum site_;
  const Site forum_site_{site_.base_url()};
  std::unique_ptr<CurlInternetClient> internet_ = loopback_client(1s);
  ProgramState state_;
  FakeWindow window_;
  ForumContext forum_{forum_site_, state_, window_, *internet_};
};

TEST_F(PageFaultsTest, HostilePagesGiveWhatRowsTheyHoldInBoundedTime) {
  const Text base = site_.base_url();
  const Text opener = join_texts("<a href=\"", listing_url(base, 1), "\" title=\"",
                                 gbk_from_utf8("新窗口打开"), "\">");
  const Text title = gbk_from_utf8("标题");
  const Text author = gbk_from_utf8("作者");
  // count rows numbered from 1, each the row page_with_row(base, title, author) writes.
  const auto same_rows = [&](int count) {
    std::vector<Row> rows;
    for (int i = 1; i <= count; ++i)
      rows.push_back({std::to_string(i), title, listing_url(base, 1), author});
    return rows;
  };
  struct Case {
    const char* name;
    Text page;
    std::vector<Row> rows;
  };
  const Case kCases[] = {
      // A byte that cannot start or end a GBK character becomes "?"; the characters behind it
      // stay as they were.
      {"invalid GBK",
       page_with_row(base, join_texts(title, "\xFF", title, "\x81\x20!"),
                     join_texts(author, "\xB1")),
       {{"1", join_texts(title, "?", title, "? !"), listing_url(base, 1),
         join_texts(author, "?")}}},
      // Converting each invalid byte back for the search once cost 14 us: seconds a page.
      {"half a megabyte of invalid bytes before the row",
       join_texts(Text(1 << 19, '\xFF'), page_with_row(base, title, author)),
       {{"1", title, listing_url(base, 1), author}}},
      {"zero byte ends the page",
       join_texts(page_with_row(base, title, author), Text(1, '\0'),
                  page_with_row(base, title, author)),
       {{"1", title, listing_url(base, 1), author}}},
      // Every opener makes the lazy gaps of the row pattern scan the rest of the page.
      {"row openers without rows", repeated(opener, 20000), {}},
      {"row openers with titles but no authors",
       repeated(join_texts(opener, "class=\"s xst\">x</a>"), 3000),
       {}},
      // Each row once sent the author's gap over a line of "#" once per "#", close to the
      // engine's bound for one match; the rows together would take far longer.
      {"rows that each cost nearly the match limit",
       repeated(join_texts(opener, "class=\"s xst\">x</a>", Text(6000, '#'), "\n#;\">a</a>\n"),
                1000),
       {}},
      // A row's gaps stop at the next row's icon link; running on to the page's end instead, each
      // opener would scan the rest of the page.
      {"rows without an author's place, all on one line",
       repeated(join_texts(opener, "class=\"s xst\">x</a>"), 20000),
       {}},
      {"titles that are never closed, all on one line",
       repeated(join_texts(opener, "class=\"s xst\">x<b>y"), 20000),
       {}},
      // The blanks around a name could be shared out between the blanks before and after an
      // empty name in every possible way.
      {"an author's place of a megabyte of blanks and nothing after",
       join_texts(opener, "class=\"s xst\">x</a><cite>", Text(1 << 20, ' '), "x"),
       {}},
      // The title is the row's first title link: trying each one in turn, with the rest of the
      // row behind each, a row would cost the square of its length.
      {"rows that each hold many title links",
       repeated(join_texts(opener, repeated("class=\"s xst\">x</a>", 1000)), 200),
       {}},
      // The cells after the author's are read only up to the next row's icon link, each run in
      // them bounded: a row whose cells never end costs its own length, and is still a row.
      {"counts cells of a megabyte of blanks",
       join_texts(page_with_row(base, title, author), "<td class=\"num\">", Text(1 << 20, ' '),
                  "1"),
       {{"1", title, listing_url(base, 1), author}}},
      {"counts cells opened and never closed, all on one line",
       join_texts(page_with_row(base, title, author),
                  repeated("<td class=\"num\"><a>1</a><em>", 20000)),
       {{"1", title, listing_url(base, 1), author}}},
      {"rows whose last reply's cell never ends",
       repeated(join_texts(page_with_row(base, title, author),
                           "<td class=\"num\"><a>1</a><em>2</em></td><td class=\"by\"><cite>x"
                           "</cite><em><span title=\"",
                           Text(3000, '1')),
                1000),
       same_rows(1000)},
      {"a last poster of a megabyte",
       join_texts(page_with_row(base, title, author),
                  "<td class=\"num\"><a>1</a><em>2</em></td><td class=\"by\"><cite><a>",
                  Text(1 << 20, 'x'), "</a></cite><em><a>2023-6-1</a></em>"),
       {{"1", title, listing_url(base, 1), author}}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    site_.set_page("/forum-98-2.html", c.page);
    EXPECT_LT(load_page("2"), 5s);
    EXPECT_EQ(window_.rows(), c.rows);
  }
}

// A title far beyond what a cell shows is still one row, and costs no row after it; bidirectional
// controls in it are written out, so it reads in the order it was written.
TEST_F(PageFaultsTest, HugeOrReorderingTitlesLeaveTheRowsAroundThemAlone) {
  const Text base = site_.base_url();
  const Text author = gbk_from_utf8("作者");
  const Text row = page_with_row(base, gbk_from_utf8("标题"), author);
  site_.set_page("/forum-98-2.html",
                 join_texts(page_with_row(base, Text(16 << 20, 'x'), author),
                            page_with_row(base, "report&#x202E;gpj.exe", "&#x2067;a"), row, row));
  EXPECT_LT(load_page("2"), 5s);
  const std::vector<Row> rows = window_.rows();
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0][1].size(), size_t{16} << 20);
  EXPECT_EQ(window_.shown_cell(1, 1), u"report〈RLO〉gpj.exe");
  EXPECT_EQ(window_.cell_tooltip(1, 1), u"report〈RLO〉gpj.exe");
  EXPECT_EQ(window_.shown_cell(1, 3), u"〈RLI〉a");
  EXPECT_EQ(rows[3][1], gbk_from_utf8("标题"));
  EXPECT_EQ(window_.control(Control::kStatusNote).text,
            gbk_from_utf8("获取完成！     共获取到4条信息"));
}

TEST_F(PageFaultsTest, SilentServerEmptiesTheListAfterTheStallTimeAndTheNextLoadWorks) {
  const Text base = site_.base_url();
  site_.set_silent("/forum-98-2.html");
  site_.set_page("/forum-98-3.html", listing_fixture_page(base, 3));
  const auto elapsed = load_page("2");
  EXPECT_GE(elapsed, 900ms);
  EXPECT_LT(elapsed, 3s);
  EXPECT_TRUE(window_.rows().empty());
  load_page("3");
  EXPECT_EQ(window_.rows().size(), 3u);
  EXPECT_EQ(window_.rows()[2][2], listing_url(base, 3));
}

TEST_F(PageFaultsTest, HostileResultPagesGiveWhatRowsTheyHoldInBoundedTime) {
  const Text opener = "<a href=\"forum.php?mod=viewthread&amp;tid=1&amp;highlight=x\">";
  const Text highlight = "<strong><font color=\"#ff0000\">x</font></strong>";
  struct Case {
    const char* name;
    Text page;
    int32_t rows;
  };
  const Case kCases[] = {
      // A title's parts stop at the next link; running on along the line instead, each opener
      // would scan the rest of the page.
      {"highlights never closed, all on one line",
       repeated(join_texts(opener, "a<strong><font color=\""), 20000), 0},
      {"rows without an author's place, all on one line",
       repeated(join_texts(opener, highlight, "</a>"), 20000), 0},
      // The highlight read is the title's first.
      {"titles that each hold many highlights",
       repeated(join_texts(opener, repeated(join_texts("a", highlight), 1000), "</a>"), 200), 0},
      {"an author's place of a megabyte of blanks and nothing after",
       join_texts(opener, highlight, "</a><span>d</span> - <span>", Text(1 << 20, ' '), "x"), 0},
      // A title of 16 MB is passed over at a bounded cost, and the rows after it are listed.
      {"a title of 16 megabytes before two rows",
       join_texts(
           opener, Text(16 << 20, 'x'), "</a><span>d</span> - <span>a</span>\n",
           repeated(join_texts(opener, highlight, "</a><span>d</span> - <span>a</span>\n"), 2)),
       2},
      // The counts and the post's time are read at one place each, every run bounded.
      {"counts of a megabyte of blanks",
       join_texts(opener, highlight, "</a></h3><p class=\"xg1\">", Text(1 << 20, ' '), "1",
                  Text(1 << 20, ' '), "</p><span>d</span> - <span>a</span>\n"),
       1},
      {"time spans never closed, all on one line",
       repeated(join_texts(opener, highlight, "</a>", repeated("<span>1", 100)), 2000), 0},
      {"rows whose author places hold blanks",
       repeated(join_texts(opener, highlight, "</a><span>d</span> - <span>", Text(100, ' '), "a",
                           Text(100, ' '), "</span>\n"),
                20000),
       kMostListedRows},
  };
  window_.control(Control::kSearchKeywordBox).text = "x";
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    site_.set_redirect("/search.php?searchsubmit=yes", "/answer");  // one page, no pager
    site_.set_page("/answer", c.page);
    const auto start = std::chrono::steady_clock::now();
    run_title_search(forum_);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    EXPECT_EQ(window_.rows().size(), static_cast<size_t>(c.rows));
  }
}

// The forum's search rows let a page choose the end of a row's address. Whatever it holds,
// the address reaches the window's opener as the page wrote it, in one piece.
TEST_F(PageFaultsTest, SearchRowAddressWithShellMetacharactersIsOpenedWhole) {
  const Text address =
      join_texts(site_.base_url(), "/forum.php?mod=viewthread&tid=1&highlight=;id|`id`$(id)'<>");
  const Text row = join_texts(
      "<li><h3><a href=\"", replace_in_text(address, "&", "&amp;"), "\" target=\"_blank\">",
      "<strong><font color=\"#ff0000\">x</font></strong></a></h3><p><span>d</span> - <span>"
      "<a href=\"s\">a</a></span></p></li>");
  site_.set_page("/search.php?searchsubmit=yes", row);
  window_.control(Control::kSearchKeywordBox).text = "x";
  run_title_search(forum_);
  ASSERT_EQ(window_.rows().size(), 1u);
  EXPECT_EQ(window_.rows()[0][2], address);
  window_.control(Control::kThreadList).selected_row = 0;
  open_selected_url(forum_);
  EXPECT_EQ(window_.opened_urls(), std::vector<Text>{address});
}

}  // namespace

}  // namespace forum
