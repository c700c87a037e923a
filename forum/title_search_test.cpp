#include "forum/title_search.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "demo_forum/title_search.h"
#include "forum/board_listing.h"
#include "forum/forum_site.h"
#include "testing/fake_window.h"
#include "testing/test_forums.h"
#include "text/code_page.h"
#include "text/text_primitives.h"

namespace forum {

using demo_forum::BoardThread;
using demo_forum::kResultsPerPage;
using demo_forum::result_thread_url;
using demo_forum::search_page_count;
using demo_forum::title_search_hits;
using test_support::client_for;
using test_support::demo_thread_rows;
using test_support::FakeWindow;
using test_support::FixtureForum;
using test_support::listing_author;
using test_support::listing_fixture_page;
using test_support::LoopbackDemoForum;
using text::gbk_from_utf8;
using text::join_texts;
using text::number_to_text;
using text::Text;
using web::CurlInternetClient;
using window::Control;
using window::kEnterKeyCode;

namespace {

const std::string kSearchForm = "/search.php?searchsubmit=yes";
const std::string kStem = "mod=forum&searchid=7&orderby=lastpost&ascdesc=desc&searchsubmit=yes&";

std::string result_path(const std::string& page) { return "/search.php?" + kStem + "page=" + page; }

// A search answer with numbered pager links to pages 2 .. links + 1, then a "next" link whose
// class attribute stands behind the number, as the forum writes it.
Text pager_page(int links) {
  Text page = "<div class=\"pg\"><strong>1</strong>";
  for (int k = 2; k <= links + 1; ++k) {
    page += join_texts("<a href=\"search.php?", kStem, "amp;page=", number_to_text(k), "\">",
                       number_to_text(k), "</a>");
  }
  return page + join_texts("<a href=\"search.php?", kStem, "amp;page=2\" class=\"nxt\">",
                           gbk_from_utf8("下一页"), "</a></div>\n");
}

Text result_title(int i) { return join_texts(gbk_from_utf8("汇编语言"), number_to_text(i)); }
Text result_url(int i) {
  return join_texts(forum_base_url(), "/forum.php?mod=viewthread&tid=", number_to_text(500 + i),
                    "&highlight=%D4%B4");
}

// A result page with `rows` highlighted rows and, after them, one row whose title the forum did
// not highlight. Odd rows link their threads with the forum's address in front, even rows
// relative to it.
Text result_page(int rows) {
  Text page = "<ul>\n";
  auto row = [&page](int i, const Text& title_html) {
    page += join_texts("<li><h3><a href=\"", i % 2 == 1 ? forum_base_url() + "/" : Text(),
                       "forum.php?mod=viewthread&amp;tid=", number_to_text(500 + i),
                       "&amp;highlight=%D4%B4\" target=\"_blank\">", title_html,
                       "</a>\n</h3>\n<p><span>2024-3-2 10:15</span> - <span><a href=\"space-uid-",
                       number_to_text(i), ".html\" target=\"_blank\">", listing_author(i),
                       "</a></span></p></li>\n");
  };
  for (int i = 1; i <= rows; ++i) {
    row(i, join_texts(gbk_from_utf8("汇"), "<strong><font color=\"#ff0000\">", gbk_from_utf8("编"),
                      "</font></strong>", gbk_from_utf8("语言"), number_to_text(i)));
  }
  row(rows + 1, gbk_from_utf8("没有高亮的标题"));
  return page + "</ul>\n";
}

Text done_note(int rows) {
  return join_texts(gbk_from_utf8("获取完成！     共获取到"), number_to_text(rows),
                    gbk_from_utf8("条信息"));
}

class TitleSearchTest : public testing::Test {
 protected:
  // The forum answers the form with a redirect to the first result page, whose pager has
  // `links` numbered links; every result page holds three rows.
  void serve_search(int links) {
    site_.set_redirect(kSearchForm, result_path("1"));
    for (int p = 0; p <= links + 2; ++p) {
      site_.set_page(result_path(std::to_string(p)), result_page(3));
    }
    site_.set_page(result_path("1"), pager_page(links) + result_page(3));
  }
  void set_keyword(const char* utf8) {
    window_.control(Control::kSearchKeywordBox).text = gbk_from_utf8(utf8);
  }
  void set_page_box(const Text& t) { window_.control(Control::kSearchPageBox).text = t; }
  const Text& page_box() { return window_.control(Control::kSearchPageBox).text; }
  bool next_disabled() { return window_.control(Control::kSearchNextButton).disabled; }
  bool previous_disabled() { return window_.control(Control::kSearchPreviousButton).disabled; }
  // The path of the last GET, the result page.
  std::string last_request() { return site_.requested_paths().back(); }

  FixtureForum site_;
  std::unique_ptr<CurlInternetClient> internet_ = client_for(site_.port());
  ProgramState state_;
  FakeWindow window_;
  ForumContext forum_{state_, window_, *internet_};
};

TEST_F(TitleSearchTest, PostsTheFormWithEveryKeywordBytePercentEncoded) {
  struct Case {
    const char* keyword;
    const char* want_srchtxt;
  };
  const Case kCases[] = {
      {"", ""},
      {"ab", "%61%62"},
      {"源码 1", "%D4%B4%C2%EB%20%31"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.keyword);
    FixtureForum site;
    auto internet = client_for(site.port());
    FakeWindow window;
    ForumContext forum{state_, window, *internet};
    window.control(Control::kSearchKeywordBox).text = gbk_from_utf8(c.keyword);
    run_title_search(forum);
    EXPECT_EQ(site.posted_bodies(),
              std::vector<std::string>{
                  std::string("mod=forum&formhash=d2f09c7e&srchtype=title&srhfid=98&srhlocality="
                              "forum%3A%3Aforumdisplay&srchtxt=") +
                  c.want_srchtxt + "&searchsubmit=true"});
  }
}

// The forum checks the form token against the visitor's session, and every page carries the
// session's token in its search form: the search posts the token of the last page that carried
// one, whether a listing page or one of the search's own, and the fixed one before any.
TEST_F(TitleSearchTest, PostsTheFormTokenOfTheLastPageThatCarriedOne) {
  const auto with_token = [](const std::string& token) {
    return join_texts(R"(<form><input type="hidden" name="formhash" value=")", token, "\" />",
                      "</form>\n", listing_fixture_page(3));
  };
  struct Case {
    const char* name;
    std::vector<Text> listing_pages;       // loaded one after another before the searches
    Text result_page;                      // the page the first search ends on
    std::vector<std::string> want_tokens;  // posted by a first and a second search
  };
  const Case kCases[] = {
      {"no page yet", {}, "", {"d2f09c7e", "d2f09c7e"}},
      {"a listing page's token", {with_token("5ac3e1b0")}, "", {"5ac3e1b0", "5ac3e1b0"}},
      {"a page without a token keeps the last",
       {with_token("5ac3e1b0"), listing_fixture_page(3)},
       "",
       {"5ac3e1b0", "5ac3e1b0"}},
      {"a later token replaces the earlier",
       {with_token("5ac3e1b0"), with_token("0F1E2D3C")},
       "",
       {"0F1E2D3C", "0F1E2D3C"}},
      {"the result page's token goes with the next search",
       {with_token("5ac3e1b0")},
       with_token("77aa88bb"),
       {"5ac3e1b0", "77aa88bb"}},
      // The token goes into the form body as it stands, so only letters and digits are taken.
      {"a token that would change the form is not taken",
       {with_token("ab&srchtxt=x"), with_token("ab cd"), with_token("")},
       "",
       {"d2f09c7e", "d2f09c7e"}},
      {"nor one far longer than the forum's",
       {with_token(std::string(33, 'a'))},
       "",
       {"d2f09c7e", "d2f09c7e"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    FixtureForum site;
    auto internet = client_for(site.port());
    ProgramState state;
    FakeWindow window;
    ForumContext forum{state, window, *internet};
    for (size_t i = 0; i < c.listing_pages.size(); ++i) {
      site.set_page("/forum-98-" + std::to_string(i + 1) + ".html", c.listing_pages[i]);
      window.control(Control::kListingPageBox).text = number_to_text(static_cast<int64_t>(i) + 1);
      load_listing_page(forum);
    }
    site.set_redirect(kSearchForm, "/answer");  // a single page of results, no pager
    site.set_page("/answer", c.result_page);
    window.control(Control::kSearchKeywordBox).text = "ab";
    run_title_search(forum);
    run_title_search(forum);
    std::vector<std::string> want_bodies;
    for (const std::string& token : c.want_tokens) {
      want_bodies.push_back("mod=forum&formhash=" + token +
                            "&srchtype=title&srhfid=98&srhlocality=forum%3A%3Aforumdisplay&"
                            "srchtxt=%61%62&searchsubmit=true");
    }
    EXPECT_EQ(site.posted_bodies(), want_bodies);
  }
}

// A search with a single page of results has no pager: its rows are those of the answer the
// form's redirect led to, and nothing more is asked for.
TEST_F(TitleSearchTest, PagerLinksGiveThePageCountAndOnePageIsListedFromTheAnswer) {
  struct Case {
    int links;
    Text want_count;
    std::vector<std::string> want_paths;
  };
  const Case kCases[] = {
      {0, "1", {kSearchForm, result_path("1")}},
      {4, "5", {kSearchForm, result_path("1"), result_path("1")}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.links);
    FixtureForum site;
    site.set_redirect(kSearchForm, result_path("1"));
    site.set_page(result_path("1"), pager_page(c.links) + result_page(2));
    auto internet = client_for(site.port());
    FakeWindow window;
    ForumContext forum{state_, window, *internet};
    window.control(Control::kSearchPageBox).text = "3";
    run_title_search(forum);
    EXPECT_EQ(window.control(Control::kSearchTotalLabel).text, c.want_count);
    EXPECT_EQ(site.requested_paths(), c.want_paths);
    EXPECT_EQ(window.rows().size(), 2u);
    EXPECT_EQ(window.control(Control::kSearchPageBox).text, "1");
    EXPECT_EQ(window.control(Control::kStatusNote).text, done_note(2));
  }
}

// "搜索" starts a new search at page 1; the other ways ask for the page the box names, within
// the result pages the answer counts, and leave the box reading it.
TEST_F(TitleSearchTest, EachWayOfSearchingAsksForAResultPageAndSetsTheButtons) {
  enum class Action { kSearch, kEnter, kNext, kPrevious };
  struct Case {
    const char* what;
    Text box;
    Action action;
    std::string want_page;
    bool want_previous_disabled;
    bool want_next_disabled;
  };
  const Case kCases[] = {
      {"a new search from page 7", "7", Action::kSearch, "1", true, false},
      {"Enter on page 3", "3", Action::kEnter, "3", false, false},
      {"Enter on free text", "abc", Action::kEnter, "1", true, false},
      {"Enter beyond the total", "9", Action::kEnter, "5", false, true},
      {"next onto the last page", "4", Action::kNext, "5", false, true},
      {"next beyond the total", "9", Action::kNext, "5", false, true},
      {"previous onto page 1", "2", Action::kPrevious, "1", true, false},
      {"previous from page 1", "1", Action::kPrevious, "1", true, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    FakeWindow window;
    ForumContext forum{state_, window, *internet_};
    serve_search(4);
    window.control(Control::kSearchPageBox).text = c.box;
    switch (c.action) {
      case Action::kSearch:
        run_title_search(forum);
        break;
      case Action::kEnter:
        search_page_key_down(forum, kEnterKeyCode, 0);
        break;
      case Action::kNext:
        next_search_page(forum);
        break;
      case Action::kPrevious:
        previous_search_page(forum);
        break;
    }
    EXPECT_EQ(last_request(), result_path(c.want_page));
    EXPECT_EQ(window.control(Control::kSearchPageBox).text, c.want_page);
    EXPECT_EQ(window.control(Control::kSearchPreviousButton).disabled, c.want_previous_disabled);
    EXPECT_EQ(window.control(Control::kSearchNextButton).disabled, c.want_next_disabled);
  }
}

TEST_F(TitleSearchTest, HighlightedRowsAreListedJoinedAndTheOthersNot) {
  serve_search(4);
  run_title_search(forum_);
  ASSERT_EQ(window_.rows().size(), 3u);
  for (int i = 1; i <= 3; ++i) {
    const FakeWindow::Row want{number_to_text(i), result_title(i), result_url(i),
                               listing_author(i)};
    EXPECT_EQ(window_.rows()[i - 1], want);
  }
  EXPECT_EQ(window_.integer_writes(Control::kProgressBar),
            (std::vector<int32_t>{0, 33, 66, 100, 0}));
  EXPECT_EQ(window_.control(Control::kStatusNote).text, done_note(3));
}

// Going back from the last page makes "next" usable again, and a new search starts over.
TEST_F(TitleSearchTest, PreviousFromTheLastPageReenablesNext) {
  serve_search(1);
  next_search_page(forum_);
  EXPECT_TRUE(next_disabled());
  previous_search_page(forum_);
  EXPECT_EQ(last_request(), result_path("1"));
  EXPECT_EQ(page_box(), "1");
  EXPECT_TRUE(previous_disabled());
  EXPECT_FALSE(next_disabled());
  next_search_page(forum_);
  EXPECT_TRUE(next_disabled());
  EXPECT_FALSE(previous_disabled());
  run_title_search(forum_);
  EXPECT_EQ(page_box(), "1");
  EXPECT_FALSE(next_disabled());
  EXPECT_TRUE(previous_disabled());
}

// Enter in either box searches as "搜索" does: the same requests and the same note.
TEST_F(TitleSearchTest, EnterInThePageBoxOrTheKeywordBoxSearchesAndOtherKeysDoNothing) {
  serve_search(4);
  const auto requests_of = [this](const std::function<void()>& search) {
    const size_t before = site_.requested_paths().size();
    window_.control(Control::kStatusNote).text.clear();
    search();
    const std::vector<std::string> paths = site_.requested_paths();
    return std::vector<std::string>(paths.begin() + before, paths.end());
  };
  const std::vector<std::string> clicked = requests_of([this] { run_title_search(forum_); });
  ASSERT_FALSE(clicked.empty());
  for (auto* key_down : {&search_page_key_down, &keyword_key_down}) {
    EXPECT_TRUE(requests_of([&] { key_down(forum_, 'A', 0); }).empty());
    EXPECT_EQ(requests_of([&] { key_down(forum_, kEnterKeyCode, 0); }), clicked);
    EXPECT_EQ(window_.control(Control::kStatusNote).text, done_note(3));
  }
}

// A failed exchange says why and asks for nothing more; the page total stays as it was.
TEST_F(TitleSearchTest, FailedPostOrResultPageSaysWhyAndLeavesTheTotal) {
  serve_search(4);
  run_title_search(forum_);
  ASSERT_EQ(window_.control(Control::kSearchTotalLabel).text, "5");

  FixtureForum down;  // answers 404 to everything
  auto internet = client_for(down.port());
  ForumContext forum{state_, window_, *internet};
  run_title_search(forum);
  EXPECT_EQ(down.requested_paths(), std::vector<std::string>{kSearchForm});
  EXPECT_EQ(window_.control(Control::kStatusNote).text,
            gbk_from_utf8("获取失败：论坛返回错误 404"));
  EXPECT_EQ(window_.control(Control::kSearchTotalLabel).text, "5");
  EXPECT_TRUE(window_.rows().empty());

  FixtureForum half;  // answers the form, but has no result pages
  half.set_redirect(kSearchForm, "/answer");
  half.set_page("/answer", pager_page(4) + result_page(3));
  auto half_internet = client_for(half.port());
  ForumContext half_forum{state_, window_, *half_internet};
  set_page_box("2");
  search_page_key_down(half_forum, kEnterKeyCode, 0);
  EXPECT_EQ(half.requested_paths().back(), result_path("2"));
  EXPECT_EQ(window_.control(Control::kStatusNote).text,
            gbk_from_utf8("获取失败：论坛返回错误 404"));
  EXPECT_TRUE(window_.rows().empty());
  EXPECT_EQ(state_.search_page_text, "");
  EXPECT_FALSE(previous_disabled());
}

// Titles and authors show what the page means, not how it escapes it: each character reference
// decoded once, a character GBK lacks shown as itself, and the whole title as the tooltip.
TEST_F(TitleSearchTest, TitlesAndAuthorsShowTheirCharacterReferencesDecoded) {
  Text page;
  const char* kTitles[] = {"Tom&#039;s ", "&amp;#39; ", "&#128512; ", "&bogus; "};
  for (int i = 0; i < 4; ++i) {
    page += join_texts("<li><h3><a href=\"", forum_base_url(),
                       "/forum.php?mod=viewthread&amp;tid=", number_to_text(i),
                       "&amp;highlight=x\" target=\"_blank\">", kTitles[i],
                       "<strong><font color=\"#ff0000\">C++</font></strong> &lt;tool&gt;</a>\n"
                       "</h3>\n<p><span>2024-3-2 10:15</span> - <span><a href=\"space-uid-1.html\">"
                       "A&amp;B</a></span></p></li>\n");
  }
  site_.set_redirect(kSearchForm, "/answer");
  site_.set_page("/answer", page);
  run_title_search(forum_);
  const std::u16string kWant[] = {u"Tom's C++ <tool>", u"&#39; C++ <tool>",
                                  u"\U0001F600 C++ <tool>", u"&bogus; C++ <tool>"};
  ASSERT_EQ(window_.rows().size(), 4u);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(kTitles[i]);
    EXPECT_EQ(window_.shown_cell(i, 1), kWant[i]);
    EXPECT_EQ(window_.cell_tooltip(i, 1), kWant[i]);
    EXPECT_EQ(window_.shown_cell(i, 3), u"A&B");
    EXPECT_EQ(window_.cell_text(Control::kThreadList, i, 2),
              join_texts(forum_base_url(), "/forum.php?mod=viewthread&tid=", number_to_text(i),
                         "&highlight=x"));
  }
}

// On the bundled demo forum, which checks the form token as the forum does, a Chinese keyword
// lists the threads whose titles hold it once a page of the forum has given the session's
// token, as page 1 does at start. The fixed token is refused.
TEST(TitleSearchOnDemoForum, ChineseKeywordListsHighlightedThreadsWithTheSessionsToken) {
  for (const bool page_one_first : {true, false}) {
    SCOPED_TRACE(page_one_first ? "after page 1" : "before any page");
    LoopbackDemoForum demo;
    auto internet = client_for(demo.port());
    ProgramState state;
    FakeWindow window;
    ForumContext forum{state, window, *internet};
    if (page_one_first) show_board_page_count(forum);
    const Text keyword = gbk_from_utf8("源码");
    window.control(Control::kSearchKeywordBox).text = keyword;
    window.control(Control::kSearchPageBox).text = "2";
    search_page_key_down(forum, kEnterKeyCode, 0);
    if (!page_one_first) {
      EXPECT_TRUE(window.rows().empty());
      EXPECT_EQ(window.control(Control::kStatusNote).text,
                gbk_from_utf8("获取失败：论坛返回错误 503"));
      continue;
    }
    const std::vector<int32_t> hits = title_search_hits(demo.site().threads, keyword);
    EXPECT_EQ(window.control(Control::kSearchTotalLabel).text,
              number_to_text(search_page_count(hits.size())));
    ASSERT_GE(hits.size(), 2u * kResultsPerPage);
    const std::vector<int32_t> page_two(hits.begin() + kResultsPerPage,
                                        hits.begin() + 2 * kResultsPerPage);
    EXPECT_EQ(window.rows(),
              demo_thread_rows(demo.site(), page_two, [&](const BoardThread& thread) {
                return result_thread_url(forum_base_url(), thread.tid, keyword);
              }));
  }
}

}  // namespace

}  // namespace forum
