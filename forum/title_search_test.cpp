#include "forum/title_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "demo_forum/title_search.h"
#include "forum/board_listing.h"
#include "forum/forum_site.h"
#include "regex/regex_component.h"
#include "regex/regex_object.h"
#include "testing/doubles/fake_window.h"
#include "testing/forums/loopback_forum.h"
#include "testing/forums/test_forums.h"
#include "text/code_page.h"
#include "text/text_primitives.h"
#include "window/key_codes.h"

namespace forum {

using demo_forum::BoardThread;
using demo_forum::kResultsPerPage;
using demo_forum::result_thread_url;
using demo_forum::search_page_count;
using demo_forum::title_search_hits;
using test_support::demo_thread_rows;
using test_support::FakeWindow;
using test_support::FixtureForum;
using test_support::FixtureForumContext;
using test_support::listing_author;
using test_support::listing_fixture_page;
using test_support::loopback_client;
using test_support::LoopbackForum;
using text::gbk_from_utf8;
using text::join_texts;
using text::number_to_text;
using text::replace_in_text;
using text::Text;
using web::CurlInternetClient;
using window::Control;
using window::kEnterKeyCode;

namespace {

const std::string kSearchForm = "/search.php?searchsubmit=yes";
// Where the forum redirects a search: the first result page, named by the search's number.
const std::string kResults =
    "/search.php?mod=forum&searchid=7&orderby=lastpost&ascdesc=desc&searchsubmit=yes";
const std::string kOtherResults =
    "/search.php?mod=forum&searchid=8&orderby=lastpost&ascdesc=desc&searchsubmit=yes";

std::string page_of(const std::string& results, int page) {
  return results + "&page=" + std::to_string(page);
}

// The form body the program posts for a keyword already percent-encoded.
std::string form_body(const std::string& token, const std::string& srchtxt) {
  return "mod=forum&formhash=" + token +
         "&srchtype=title&srhfid=98&srchfid%5B%5D=98&srhlocality=forum%3A%3Aforumdisplay&srchtxt=" +
         srchtxt + "&searchsubmit=true";
}

// A pager as the forum writes it: numbered links to `linked`, then the "next" link, a "last"
// link "... N" and the count "共 N 页" when given.
Text pager(const std::vector<int>& linked, std::optional<int> last = {},
           std::optional<int> count = {}) {
  const Text link =
      "<a href=\"search.php?mod=forum&searchid=7&orderby=lastpost&ascdesc=desc&"
      "searchsubmit=yes&amp;page=";
  Text html = "<div class=\"pg\">";
  for (int page : linked) {
    html += join_texts(link, number_to_text(page), "\">", number_to_text(page), "</a>");
  }
  if (last)
    html += join_texts(link, number_to_text(*last), "\" class=\"last\">... ", number_to_text(*last),
                       "</a>");
  if (count) {
    html += join_texts(gbk_from_utf8("<label><span title=\"共 "), number_to_text(*count),
                       gbk_from_utf8(" 页\"> / "), number_to_text(*count),
                       gbk_from_utf8(" 页</span></label>"));
  }
  if (!linked.empty()) {
    html += join_texts(link, number_to_text(linked.front()), "\" class=\"nxt\">",
                       gbk_from_utf8("下一页"), "</a>");
  }
  return html + "</div>\n";
}

// One result item as the forum at base_url writes it, its thread linked relative to the forum or
// with the forum's address in front.
struct ResultItem {
  int tid;
  Text title_html;
  Text author;
  bool absolute_link = false;
};

Text result_item(const Text& base_url, const ResultItem& item) {
  return join_texts("<li class=\"pbw\" id=\"", number_to_text(item.tid),
                    "\">\n<h3 class=\"xs3\">\n", "<a href=\"",
                    item.absolute_link ? base_url + "/" : Text(),
                    "forum.php?mod=viewthread&amp;tid=", number_to_text(item.tid),
                    "&amp;highlight=vb\" target=\"_blank\" >", item.title_html,
                    "</a>\n</h3>\n<p class=\"xg1\">3 - 120</p>\n<p>\n<span>2024-3-2 10:15</span>\n"
                    " -\n<span>\n<a href=\"home.php?mod=space&amp;uid=1\" target=\"_blank\">",
                    item.author,
                    "</a>\n</span> -\n<span><a href=\"forum-98-1.html\">x</a></span>\n"
                    "</p>\n</li>\n");
}

Text item_url(const Text& base_url, int tid) {
  return join_texts(base_url, "/forum.php?mod=viewthread&tid=", number_to_text(tid),
                    "&highlight=vb");
}

// A result page of the forum at base_url of `rows` rows numbered from first, none highlighted.
Text result_rows(const Text& base_url, int rows, int first = 1) {
  Text page = "<ul>\n";
  for (int i = first; i < first + rows; ++i) {
    page +=
        result_item(base_url, {500 + i, join_texts(gbk_from_utf8("汇编语言"), number_to_text(i)),
                               listing_author(i), i % 2 == 1});
  }
  return page + "</ul>\n";
}

// The forum's message page, as a stock install shows a refusal.
Text message_page(const char* message_utf8) {
  return join_texts(
      "<html><body><div id=\"ct\"><div id=\"messagetext\" class=\"alert_error\">\n<p>",
      gbk_from_utf8(message_utf8),
      "</p>\n<p class=\"alert_btnleft\"><a href=\"javascript:history.back()\">[ ",
      gbk_from_utf8("点击这里返回上一页"), " ]</a></p>\n</div></div></body></html>\n");
}

Text done_note(int rows) {
  return join_texts(gbk_from_utf8("获取完成！     共获取到"), number_to_text(rows),
                    gbk_from_utf8("条信息"));
}

class TitleSearchTest : public testing::Test {
 protected:
  // The forum redirects the search form to results, whose `pages` pages each hold three rows
  // and a pager linking every other page.
  void serve_search(int pages, const std::string& results = kResults) {
    site_.set_redirect(kSearchForm, results);
    for (int p = 1; p <= pages; ++p) {
      std::vector<int> others;
      for (int q = 1; q <= pages; ++q) {
        if (q != p) others.push_back(q);
      }
      const Text page = join_texts(pages > 1 ? pager(others) : Text(),
                                   result_rows(site_.base_url(), 3, 3 * p - 2));
      site_.set_page(page_of(results, p), page);
      if (p == 1) site_.set_page(results, page);
    }
  }
  void set_keyword(const char* utf8) {
    window_.control(Control::kSearchKeywordBox).text = gbk_from_utf8(utf8);
  }
  const Text& text_of(Control control) { return window_.control(control).text; }
  bool disabled(Control control) { return window_.control(control).disabled; }
  // What the search controls and the list show, to compare before and after a load.
  struct Shown {
    std::vector<FakeWindow::Row> rows;
    Text page_box, total;
    bool previous_disabled, next_disabled;
    bool operator==(const Shown&) const = default;
  };
  Shown shown() {
    return {window_.rows(), text_of(Control::kSearchPageBox), text_of(Control::kSearchTotalLabel),
            disabled(Control::kSearchPreviousButton), disabled(Control::kSearchNextButton)};
  }
  std::vector<std::string> requests_since(size_t before) {
    const std::vector<std::string> paths = site_.requested_paths();
    return {paths.begin() + static_cast<std::ptrdiff_t>(before), paths.end()};
  }

  FixtureForum site_;
  const Site forum_site_{site_.base_url()};
  std::unique_ptr<CurlInternetClient> internet_ = loopback_client();
  ProgramState state_;
  FakeWindow window_;
  ForumContext forum_{forum_site_, state_, window_, *internet_};
};

TEST_F(TitleSearchTest, PostsTheFormRestrictedToTheBoardWithEveryKeywordBytePercentEncoded) {
  struct Case {
    const char* keyword;
    const char* want_srchtxt;
  };
  const Case kCases[] = {
      {"ab", "%61%62"},
      {" ab  ", "%61%62"},
      {"源码 1", "%D4%B4%C2%EB%20%31"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.keyword);
    FixtureForum site;
    const Site forum_site(site.base_url());
    auto internet = loopback_client();
    FakeWindow window;
    ForumContext forum{forum_site, state_, window, *internet};
    window.control(Control::kSearchKeywordBox).text = gbk_from_utf8(c.keyword);
    run_title_search(forum);
    EXPECT_EQ(site.posted_bodies(),
              std::vector<std::string>{form_body("d2f09c7e", c.want_srchtxt)});
  }
}

// Without a keyword there is nothing to search for: nothing is sent and the list stays.
TEST_F(TitleSearchTest, BlankKeywordSendsNothingAndAsksForOne) {
  serve_search(2);
  set_keyword(" ab ");
  run_title_search(forum_);
  const Shown before = shown();
  for (const char* keyword : {"", "   "}) {
    SCOPED_TRACE(keyword);
    const size_t requests = site_.requested_paths().size();
    set_keyword(keyword);
    run_title_search(forum_);
    keyword_key_down(forum_, kEnterKeyCode, 0);
    EXPECT_EQ(requests_since(requests), std::vector<std::string>{});
    EXPECT_EQ(text_of(Control::kStatusNote), gbk_from_utf8("请输入关键字"));
    EXPECT_EQ(shown(), before);
  }
  // Only a keyword searched for is offered again, as the user typed it less the blanks.
  EXPECT_EQ(window_.remembered_keywords(), std::vector<Text>{"ab"});
}

// The forum checks the form token against the visitor's session, and every page carries the
// session's token in its search form: the search posts the token of the last page that carried
// one, whether a listing page or one of the search's own, and the fixed one before any.
TEST_F(TitleSearchTest, PostsTheFormTokenOfTheLastPageThatCarriedOne) {
  const auto with_token = [this](const std::string& token) {
    return join_texts(R"(<form><input type="hidden" name="formhash" value=")", token, "\" />",
                      "</form>\n", listing_fixture_page(site_.base_url(), 3));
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
       {with_token("5ac3e1b0"), listing_fixture_page(site_.base_url(), 3)},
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
    FixtureForumContext fixture;
    for (size_t i = 0; i < c.listing_pages.size(); ++i) {
      // The pages are written for the fixture's forum; this case's forum serves them as its own.
      fixture.forum.set_page(
          "/forum-98-" + std::to_string(i + 1) + ".html",
          replace_in_text(c.listing_pages[i], site_.base_url(), fixture.forum.base_url()));
      fixture.window.control(Control::kListingPageBox).text =
          number_to_text(static_cast<int64_t>(i) + 1);
      load_listing_page(fixture.context);
    }
    fixture.forum.set_redirect(kSearchForm, kResults);
    fixture.forum.set_page(kResults, c.result_page);
    fixture.window.control(Control::kSearchKeywordBox).text = "ab";
    run_title_search(fixture.context);
    run_title_search(fixture.context);
    std::vector<std::string> want_bodies;
    for (const std::string& token : c.want_tokens)
      want_bodies.push_back(form_body(token, "%61%62"));
    EXPECT_EQ(fixture.forum.posted_bodies(), want_bodies);
  }
}

// A search posts the form once and reads the page its redirection names; a page turn asks for
// one result page of that search, by its address.
TEST_F(TitleSearchTest, ASearchThenPageTurnsPostOnceAndGetOnePageEach) {
  serve_search(3);
  set_keyword("ab");
  run_title_search(forum_);
  next_search_page(forum_);
  next_search_page(forum_);
  previous_search_page(forum_);
  EXPECT_EQ(site_.requested_paths(),
            (std::vector<std::string>{kSearchForm, kResults, page_of(kResults, 2),
                                      page_of(kResults, 3), page_of(kResults, 2)}));
  EXPECT_EQ(site_.posted_bodies().size(), 1u);
  EXPECT_EQ(window_.rows(),
            (std::vector<FakeWindow::Row>{{"1", join_texts(gbk_from_utf8("汇编语言"), "4"),
                                           item_url(site_.base_url(), 504), listing_author(4)},
                                          {"2", join_texts(gbk_from_utf8("汇编语言"), "5"),
                                           item_url(site_.base_url(), 505), listing_author(5)},
                                          {"3", join_texts(gbk_from_utf8("汇编语言"), "6"),
                                           item_url(site_.base_url(), 506), listing_author(6)}}));
  EXPECT_EQ(text_of(Control::kStatusNote), done_note(3));
}

// "搜索" and Enter in the keyword box start a new search at page 1; the other ways ask for a
// page of the search shown, within its result pages, and leave the box reading it.
TEST_F(TitleSearchTest, EachWayOfSearchingAsksForAResultPageAndSetsTheButtons) {
  enum class Action { kSearch, kKeywordEnter, kEnter, kNext, kPrevious };
  struct Case {
    const char* what;
    Text box;
    Action action;
    std::string want_request;
    Text want_box;
    bool want_previous_disabled;
    bool want_next_disabled;
  };
  const Case kCases[] = {
      {"a new search from page 4", "4", Action::kSearch, kSearchForm, "1", true, false},
      {"Enter in the keyword box", "4", Action::kKeywordEnter, kSearchForm, "1", true, false},
      {"Enter on page 3", "3", Action::kEnter, page_of(kResults, 3), "3", false, false},
      {"Enter on free text", "abc", Action::kEnter, page_of(kResults, 1), "1", true, false},
      {"Enter beyond the total", "9", Action::kEnter, page_of(kResults, 5), "5", false, true},
      {"next onto the last page", "4", Action::kNext, page_of(kResults, 5), "5", false, true},
      {"next beyond the total", "9", Action::kNext, page_of(kResults, 5), "5", false, true},
      {"previous onto page 1", "2", Action::kPrevious, page_of(kResults, 1), "1", true, false},
      {"previous from page 1", "1", Action::kPrevious, page_of(kResults, 1), "1", true, false},
  };
  serve_search(5);
  set_keyword("ab");
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    run_title_search(forum_);
    ASSERT_EQ(text_of(Control::kSearchTotalLabel), "5");
    window_.control(Control::kSearchPageBox).text = c.box;
    const size_t before = site_.requested_paths().size();
    switch (c.action) {
      case Action::kSearch:
        run_title_search(forum_);
        break;
      case Action::kKeywordEnter:
        keyword_key_down(forum_, 'A', 0);
        keyword_key_down(forum_, kEnterKeyCode, 0);
        break;
      case Action::kEnter:
        search_page_key_down(forum_, 'A', 0);
        search_page_key_down(forum_, kEnterKeyCode, 0);
        break;
      case Action::kNext:
        next_search_page(forum_);
        break;
      case Action::kPrevious:
        previous_search_page(forum_);
        break;
    }
    EXPECT_EQ(requests_since(before).front(), c.want_request);
    EXPECT_EQ(text_of(Control::kSearchPageBox), c.want_box);
    EXPECT_EQ(disabled(Control::kSearchPreviousButton), c.want_previous_disabled);
    EXPECT_EQ(disabled(Control::kSearchNextButton), c.want_next_disabled);
  }
}

// The total is the forum's own count of result pages; its pager links only ten pages.
TEST_F(TitleSearchTest, TotalIsTheForumsPageCountElseTheHighestPageLinked) {
  const std::vector<int> kTwoToTen = {2, 3, 4, 5, 6, 7, 8, 9, 10};
  struct Case {
    const char* name;
    Text pager;
    Text want_total;
  };
  const Case kCases[] = {
      {"no pager", "", "1"},
      {"2 pages", pager({2}), "2"},
      {"10 pages", pager(kTwoToTen), "10"},
      {"11 pages with the last link and the count", pager(kTwoToTen, 11, 11), "11"},
      {"11 pages with the last link alone", pager(kTwoToTen, 11), "11"},
      {"30 pages with the last link and the count", pager(kTwoToTen, 30, 30), "30"},
      {"30 pages with the count alone", pager(kTwoToTen, {}, 30), "30"},
      {"30 pages with the last link alone", pager(kTwoToTen, 30), "30"},
  };
  set_keyword("ab");
  site_.set_redirect(kSearchForm, kResults);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    site_.set_page(kResults, join_texts(c.pager, result_rows(site_.base_url(), 10)));
    run_title_search(forum_);
    EXPECT_EQ(text_of(Control::kSearchTotalLabel), c.want_total);
    EXPECT_EQ(disabled(Control::kSearchNextButton), c.want_total == "1");
  }
  // Enter beyond the last page asks for the last page, which the pager does not link.
  site_.set_page(page_of(kResults, 30),
                 join_texts(pager({1, 2, 28, 29}), result_rows(site_.base_url(), 4, 291)));
  window_.control(Control::kSearchPageBox).text = "99";
  search_page_key_down(forum_, kEnterKeyCode, 0);
  EXPECT_EQ(site_.requested_paths().back(), page_of(kResults, 30));
  EXPECT_EQ(text_of(Control::kSearchTotalLabel), "30");
  EXPECT_EQ(text_of(Control::kSearchPageBox), "30");
  EXPECT_EQ(window_.rows().back()[2], item_url(site_.base_url(), 794));
  EXPECT_TRUE(disabled(Control::kSearchNextButton));
}

// Every result item is a row, whatever the forum highlighted in its title: its title as the
// forum shows it (the highlighting left out, then each character reference decoded once), its
// address with the highlight parameter and its author.
TEST_F(TitleSearchTest, EveryResultItemIsARowWhateverItsHighlighting) {
  const auto hl = [](const char* keyword) {
    return join_texts("<strong><font color=\"#ff0000\">", keyword, "</font></strong>");
  };
  struct Case {
    const char* name;
    Text title_html;
    std::u16string want_title;
  };
  const Case kCases[] = {
      {"no highlight (the keyword in another letter case)", gbk_from_utf8("vb 源码合集"),
       u"vb 源码合集"},
      {"one place", join_texts(hl("VB"), gbk_from_utf8(" 源码合集")), u"VB 源码合集"},
      {"two places",
       join_texts(hl("VB"), " ", hl(gbk_from_utf8("源码").c_str()), " &amp; ",
                  hl(gbk_from_utf8("源码").c_str())),
       u"VB 源码 & 源码"},
      {"a character reference split by the highlighting",
       join_texts("&", hl("lt;QString"), "&gt; C++"), u"<QString> C++"},
      {"mixed case, one place highlighted", join_texts("Vb ", hl("VB"), " vB"), u"Vb VB vB"},
      {"a reference left as written", join_texts("&amp;#39;", hl("VB")), u"&#39;VB"},
  };
  Text page = "<ul>\n";
  for (size_t i = 0; i < std::size(kCases); ++i) {
    const int tid = 900 + static_cast<int>(i);
    page +=
        result_item(site_.base_url(), {tid, kCases[i].title_html, listing_author(tid), i % 2 == 0});
  }
  site_.set_redirect(kSearchForm, kResults);
  site_.set_page(kResults, page + "</ul>\n");
  set_keyword("VB");
  run_title_search(forum_);
  ASSERT_EQ(window_.rows().size(), std::size(kCases));
  for (size_t i = 0; i < std::size(kCases); ++i) {
    SCOPED_TRACE(kCases[i].name);
    const int tid = 900 + static_cast<int>(i);
    EXPECT_EQ(window_.shown_cell(static_cast<int32_t>(i), 1), kCases[i].want_title);
    EXPECT_EQ(window_.cell_tooltip(static_cast<int32_t>(i), 1), kCases[i].want_title);
    EXPECT_EQ(window_.rows()[i][2], item_url(site_.base_url(), tid));
    EXPECT_EQ(window_.rows()[i][3], listing_author(tid));
  }
  EXPECT_EQ(window_.integer_writes(Control::kProgressBar).back(), 0);
  EXPECT_EQ(text_of(Control::kStatusNote), done_note(static_cast<int>(std::size(kCases))));
}

// A search without hits empties the list, shows no total and leaves nothing to page through.
TEST_F(TitleSearchTest, NoHitsShowsNoTotalAndDisablesBothButtons) {
  EXPECT_TRUE(disabled(Control::kSearchPreviousButton));
  EXPECT_TRUE(disabled(Control::kSearchNextButton));
  serve_search(3);
  set_keyword("ab");
  run_title_search(forum_);
  next_search_page(forum_);
  ASSERT_FALSE(disabled(Control::kSearchPreviousButton));
  site_.set_redirect(kSearchForm, kOtherResults);
  site_.set_page(kOtherResults, gbk_from_utf8("<p class=\"emp\">对不起，没有找到匹配结果。</p>"));
  run_title_search(forum_);
  EXPECT_TRUE(window_.rows().empty());
  EXPECT_EQ(text_of(Control::kSearchTotalLabel), "");
  EXPECT_EQ(text_of(Control::kSearchPageBox), "1");
  EXPECT_TRUE(disabled(Control::kSearchPreviousButton));
  EXPECT_TRUE(disabled(Control::kSearchNextButton));
  EXPECT_EQ(text_of(Control::kStatusNote), gbk_from_utf8("没有找到相关内容"));
  EXPECT_EQ(text_of(Control::kListCaption), gbk_from_utf8("搜索“ab”的结果：没有找到相关内容"));
  // A keyword too long for the caption is cut there, a double-byte character taken whole.
  set_keyword("一二三四五六七八九十abcdefghij长");
  run_title_search(forum_);
  EXPECT_EQ(text_of(Control::kListCaption),
            gbk_from_utf8("搜索“一二三四五六七八九十abcdefghij…”的结果：没有找到相关内容"));
  // Enter in the page box then makes a new search of the keyword box's keyword.
  const size_t before = site_.requested_paths().size();
  search_page_key_down(forum_, kEnterKeyCode, 0);
  EXPECT_EQ(requests_since(before), (std::vector<std::string>{kSearchForm, kOtherResults}));
}

// An engine that ends every search on its bound after `kept` matches, as PCRE2 does when a page
// wears a search out.
class CutShortEngine final : public regex::RegexComponent {
 public:
  explicit CutShortEngine(size_t kept) : kept_(kept) {}
  void set_options(const regex::RegexOptions& options) override { engine_->set_options(options); }
  const regex::RegexOptions& options() const override { return engine_->options(); }
  void set_pattern(std::u16string pattern) override { engine_->set_pattern(std::move(pattern)); }
  const std::u16string& pattern() const override { return engine_->pattern(); }
  std::shared_ptr<const regex::RegexMatchCollection> execute(std::u16string_view text,
                                                             regex::SearchedText kind,
                                                             const MatchSeen& seen) override {
    const auto found = engine_->execute(text, kind);
    if (!found) return nullptr;
    regex::RegexMatchCollection cut{.matches = found->matches, .complete = false};
    cut.matches.resize(std::min(kept_, cut.matches.size()));
    if (seen) std::ranges::for_each(cut.matches, seen);
    return std::make_shared<const regex::RegexMatchCollection>(std::move(cut));
  }
  std::optional<std::u16string> replace(std::u16string_view text,
                                        std::u16string_view replacement) override {
    return engine_->replace(text, replacement);
  }

 private:
  size_t kept_;
  std::shared_ptr<regex::RegexComponent> engine_ = regex::make_pcre2_regex_component();
};

// A page that wears the row search out says so, with the rows read before, and never reads as
// a page without rows.
TEST_F(TitleSearchTest, PageThatWearsTheSearchOutSaysSo) {
  struct Case {
    bool search;
    size_t kept;
    const char* want_note;
  };
  const Case kCases[] = {
      {false, 0, "页面过于复杂，无法读取"},
      {false, 2, "只读取到2条信息：页面过于复杂，其余无法读取"},
      {true, 0, "页面过于复杂，无法读取"},
      {true, 2, "只读取到2条信息：页面过于复杂，其余无法读取"},
  };
  site_.set_page("/forum-98-1.html", listing_fixture_page(site_.base_url(), 3));
  serve_search(1);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.want_note);
    state_.page_regex =
        regex::RegexObject([&c] { return std::make_shared<CutShortEngine>(c.kept); });
    if (c.search) {
      set_keyword("ab");
      run_title_search(forum_);
    } else {
      window_.control(Control::kListingPageBox).text = "1";
      load_listing_page(forum_);
    }
    EXPECT_EQ(window_.rows().size(), c.kept);
    EXPECT_EQ(text_of(Control::kStatusNote), gbk_from_utf8(c.want_note));
  }
}

// The forum keeps only its latest searches; a page of one it has let go is searched again, once.
TEST_F(TitleSearchTest, PageTurnOfAnExpiredSearchSearchesAgainOnce) {
  const char* kExpired = "指定的搜索不存在或已过期，请返回重新搜索";
  for (const bool again_expired : {false, true}) {
    SCOPED_TRACE(again_expired ? "expired again" : "found again");
    FixtureForumContext fixture;
    fixture.forum.set_redirect(kSearchForm, kResults);
    fixture.forum.set_page(kResults,
                           join_texts(pager({2, 3}), result_rows(fixture.forum.base_url(), 3)));
    fixture.window.control(Control::kSearchKeywordBox).text = "ab";
    run_title_search(fixture.context);
    fixture.window.control(Control::kSearchKeywordBox).text = "typed, not searched";
    fixture.forum.set_page(page_of(kResults, 2), message_page(kExpired));
    fixture.forum.set_redirect(kSearchForm, kOtherResults);
    fixture.forum.set_page(
        page_of(kOtherResults, 2),
        again_expired ? message_page(kExpired)
                      : join_texts(pager({1, 3}), result_rows(fixture.forum.base_url(), 3, 4)));
    next_search_page(fixture.context);
    EXPECT_EQ(fixture.forum.requested_paths(),
              (std::vector<std::string>{kSearchForm, kResults, page_of(kResults, 2), kSearchForm,
                                        page_of(kOtherResults, 2)}));
    EXPECT_EQ(fixture.forum.posted_bodies().back(), form_body("d2f09c7e", "%61%62"));
    if (again_expired) {
      EXPECT_EQ(fixture.window.rows()[0][2], item_url(fixture.forum.base_url(), 501));
      EXPECT_EQ(fixture.window.control(Control::kStatusNote).text,
                join_texts(gbk_from_utf8("论坛提示："), gbk_from_utf8(kExpired)));
    } else {
      EXPECT_EQ(fixture.window.rows()[0][2], item_url(fixture.forum.base_url(), 504));
      EXPECT_EQ(fixture.window.control(Control::kSearchPageBox).text, "2");
      next_search_page(fixture.context);
      EXPECT_EQ(fixture.forum.requested_paths().back(), page_of(kOtherResults, 3));
    }
  }
}

// The forum's refusals, a failed exchange and a cancelled one leave the list, the page box, the
// total and the buttons as they were, and the note says why.
TEST_F(TitleSearchTest, RefusedFailedOrCancelledLoadKeepsWhatWasShownAndSaysWhy) {
  const char* kTooSoon = "抱歉，您在 10 秒内只能进行一次搜索";
  const char* kGuests = "抱歉，您所在的用户组(游客)无法进行此操作";
  enum class Action { kSearch, kNext };
  struct Case {
    const char* name;
    Action action;
    std::function<void(FixtureForum&)> answer;
    bool cancel;
    Text want_note;
  };
  const Case kCases[] = {
      {"a new search too soon", Action::kSearch,
       [&](FixtureForum& site) { site.set_page(kSearchForm, message_page(kTooSoon)); }, false,
       join_texts(gbk_from_utf8("论坛提示："), gbk_from_utf8(kTooSoon))},
      {"a search guests may not make", Action::kSearch,
       [&](FixtureForum& site) { site.set_page(kSearchForm, message_page(kGuests)); }, false,
       join_texts(gbk_from_utf8("论坛提示："), gbk_from_utf8(kGuests))},
      {"a page turn guests may not make", Action::kNext,
       [&](FixtureForum& site) { site.set_page(page_of(kResults, 3), message_page(kGuests)); },
       false, join_texts(gbk_from_utf8("论坛提示："), gbk_from_utf8(kGuests))},
      {"a search answered with an error", Action::kSearch,
       [](FixtureForum& site) { site.set_redirect(kSearchForm, "/gone"); }, false,
       gbk_from_utf8("获取失败：论坛返回错误 404")},
      {"a page turn answered with an error", Action::kNext, [](FixtureForum&) {}, false, ""},
      // The forum never answers, so the load is still waiting when the user gives it up.
      {"a cancelled search", Action::kSearch,
       [](FixtureForum& site) { site.set_silent(kSearchForm); }, true, gbk_from_utf8("已取消")},
      {"a cancelled page turn", Action::kNext,
       [](FixtureForum& site) { site.set_silent(page_of(kResults, 3)); }, true,
       gbk_from_utf8("已取消")},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    FixtureForumContext fixture;
    fixture.forum.set_redirect(kSearchForm, kResults);
    fixture.forum.set_page(kResults,
                           join_texts(pager({2, 3, 4}), result_rows(fixture.forum.base_url(), 3)));
    fixture.forum.set_page(
        page_of(kResults, 2),
        join_texts(pager({1, 3, 4}), result_rows(fixture.forum.base_url(), 3, 4)));
    fixture.window.control(Control::kSearchKeywordBox).text = "ab";
    run_title_search(fixture.context);
    next_search_page(fixture.context);
    const std::vector<FakeWindow::Row> rows = fixture.window.rows();
    ASSERT_EQ(rows.size(), 3u);
    const Text caption = gbk_from_utf8("搜索“ab”的结果第 2 页，共 4 页");
    EXPECT_EQ(fixture.window.control(Control::kListCaption).text, caption);
    c.answer(fixture.forum);
    if (c.cancel) fixture.internet->set_waiting_routine([] { return false; });
    if (c.action == Action::kSearch) {
      run_title_search(fixture.context);
    } else {
      next_search_page(fixture.context);
    }
    EXPECT_EQ(fixture.window.rows(), rows);
    EXPECT_EQ(fixture.window.control(Control::kListCaption).text, caption);
    EXPECT_EQ(fixture.window.control(Control::kSearchPageBox).text, "2");
    EXPECT_EQ(fixture.window.control(Control::kSearchTotalLabel).text, "4");
    EXPECT_FALSE(fixture.window.control(Control::kSearchPreviousButton).disabled);
    EXPECT_FALSE(fixture.window.control(Control::kSearchNextButton).disabled);
    if (!c.want_note.empty()) {
      EXPECT_EQ(fixture.window.control(Control::kStatusNote).text, c.want_note);
    } else {
      EXPECT_EQ(fixture.window.control(Control::kStatusNote).text,
                gbk_from_utf8("获取失败：论坛返回错误 404"));
    }
    EXPECT_EQ(fixture.window.control(Control::kProgressBar).position, 0);
    // The search shown is still the one a page turn asks for.
    fixture.internet->set_waiting_routine([] { return true; });
    fixture.forum.set_page(page_of(kResults, 1),
                           join_texts(pager({2, 3, 4}), result_rows(fixture.forum.base_url(), 3)));
    previous_search_page(fixture.context);
    EXPECT_EQ(fixture.forum.requested_paths().back(), page_of(kResults, 1));
  }
}

// On the bundled demo forum, which checks the form token as the forum does, a Chinese keyword
// lists the threads whose titles hold it once a page of the forum has given the session's
// token, as page 1 does at start. The fixed token is refused.
TEST(TitleSearchOnDemoForum, ChineseKeywordListsTheBoardsThreadsWithTheSessionsToken) {
  for (const bool page_one_first : {true, false}) {
    SCOPED_TRACE(page_one_first ? "after page 1" : "before any page");
    LoopbackForum demo;
    const Site forum_site(demo.site().base_url);
    auto internet = loopback_client();
    ProgramState state;
    FakeWindow window;
    ForumContext forum{forum_site, state, window, *internet};
    if (page_one_first) show_board_page_count(forum);
    const Text keyword = gbk_from_utf8("源码");
    window.control(Control::kSearchKeywordBox).text = keyword;
    run_title_search(forum);
    if (!page_one_first) {
      EXPECT_TRUE(window.rows().empty());
      EXPECT_EQ(window.control(Control::kStatusNote).text,
                gbk_from_utf8("获取失败：论坛返回错误 503"));
      continue;
    }
    next_search_page(forum);
    const std::vector<int32_t> hits = title_search_hits(demo.site().threads, keyword);
    EXPECT_EQ(window.control(Control::kSearchTotalLabel).text,
              number_to_text(search_page_count(hits.size())));
    ASSERT_GE(hits.size(), 2u * kResultsPerPage);
    const std::vector<int32_t> page_two(hits.begin() + kResultsPerPage,
                                        hits.begin() + 2 * kResultsPerPage);
    EXPECT_EQ(window.rows(),
              demo_thread_rows(demo.site(), page_two, [&](const BoardThread& thread) {
                return result_thread_url(forum_site.base_url(), thread.tid, keyword);
              }));
    // A result gives its counts and when it was posted, which the last reply's column shows.
    for (size_t row = 0; row < page_two.size(); ++row) {
      const BoardThread& thread = demo.site().threads[page_two[row]];
      const auto row_number = static_cast<int32_t>(row);
      EXPECT_EQ(window.cell_text(Control::kThreadList, row_number, 4),
                number_to_text(thread.replies));
      EXPECT_EQ(window.cell_text(Control::kThreadList, row_number, 5),
                number_to_text(thread.views));
      EXPECT_EQ(window.cell_text(Control::kThreadList, row_number, 6), thread.posted_at);
    }
  }
}

}  // namespace

}  // namespace forum
