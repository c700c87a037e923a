#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "demo_forum/board_threads.h"
#include "demo_forum/demo_site.h"
#include "demo_forum/html_text.h"
#include "demo_forum/listing_page.h"
#include "demo_forum/title_search.h"
#include "text/code_page.h"

namespace demo_forum {

using text::gbk_from_utf8;
using text::Text;
using text::utf8_from_gbk;

namespace {

TEST(BoardThreads, SameBoardEveryTimeWithDistinctThreadsAndLosslessGbk) {
  const std::vector<BoardThread> threads = board_threads();
  ASSERT_EQ(threads.size(), static_cast<size_t>(kBoardThreadCount));
  std::set<int32_t> tids;
  for (const BoardThread& thread : threads) {
    SCOPED_TRACE(utf8_from_gbk(thread.title));
    EXPECT_TRUE(tids.insert(thread.tid).second);
    // A character GBK lacks would have become "?"; no title or name is written with one.
    EXPECT_EQ(thread.title.find('?'), Text::npos);
    EXPECT_EQ(thread.author.find('?'), Text::npos);
    // Every author link carries a colour; an anonymous thread has neither.
    EXPECT_EQ(thread.author.empty(), thread.author_color.empty());
  }
  for (const BoardThread& pinned : pinned_threads()) EXPECT_FALSE(tids.count(pinned.tid));
  const std::vector<BoardThread> again = board_threads();
  for (size_t i = 0; i < threads.size(); ++i) {
    EXPECT_EQ(again[i].tid, threads[i].tid);
    EXPECT_EQ(again[i].title, threads[i].title);
  }
}

// The states a listing row's icon title names, as the forum writes them.
std::vector<std::string> icon_titles(const Text& page) {
  std::vector<std::string> titles;
  const std::string utf8 = utf8_from_gbk(page);
  const std::string kEnd = "新窗口打开\"";
  for (size_t end = utf8.find(kEnd); end != std::string::npos; end = utf8.find(kEnd, end + 1)) {
    const size_t start = utf8.rfind("title=\"", end) + 7;
    titles.push_back(utf8.substr(start, end + kEnd.size() - 1 - start));
  }
  return titles;
}

// Page 1 shows every kind of row a program reading the board meets: the pinned threads at the
// top, each pinned its own way, then ordinary threads with new replies, closed, a poll, with
// states combined, and an anonymous one. Which threads have new replies follows the visitor's
// last visit.
TEST(ListingPage, PageOneShowsEveryKindOfRowAndNewRepliesFollowTheLastVisit) {
  const std::vector<BoardThread> threads = board_threads();
  const Text base = "http://127.0.0.1:8098";
  const std::vector<std::string> first_visit = icon_titles(listing_page(base, threads, 1));
  ASSERT_EQ(first_visit.size(), 3u + kThreadsPerListingPage);
  EXPECT_EQ(
      std::vector<std::string>(first_visit.begin(), first_visit.begin() + 5),
      (std::vector<std::string>{"全局置顶主题 - 关闭的主题 - 新窗口打开",
                                "分类置顶主题 - 新窗口打开", "本版置顶主题 - 有新回复 - 新窗口打开",
                                "有新回复 - 新窗口打开", "关闭的主题 - 有新回复 - 新窗口打开"}));
  EXPECT_EQ(first_visit[5], "投票 - 有新回复 - 新窗口打开");
  EXPECT_EQ(first_visit.back(), "新窗口打开");
  const std::string page_one = utf8_from_gbk(listing_page(base, threads, 1));
  EXPECT_LT(page_one.find("stickthread_"), page_one.find("normalthread_"));
  EXPECT_NE(page_one.find("<cite>\n匿名\n</cite>"), std::string::npos);

  // Replies within the hour before the forum's clock are new to a first visit.
  int32_t new_for_first_visit = 0;
  for (const BoardThread& thread : threads) {
    new_for_first_visit += has_new_replies(thread, kFirstVisitLastVisit);
  }
  EXPECT_GE(new_for_first_visit, 3);
  EXPECT_LT(new_for_first_visit, kThreadsPerListingPage);
  const auto count_new = [&](int64_t last_visit) {
    const std::vector<std::string> titles =
        icon_titles(listing_page(base, threads, 1, {}, last_visit));
    return std::count_if(titles.begin(), titles.end(), [](const std::string& title) {
      return title.find("有新回复") != std::string::npos;
    });
  };
  EXPECT_EQ(count_new(kFirstVisitLastVisit), new_for_first_visit + 1);  // one pinned thread
  EXPECT_EQ(count_new(kForumNow), 0);
  EXPECT_EQ(count_new(0), 3 + kThreadsPerListingPage);
}

// Every kind of special thread, closed ones and anonymous ones stand on the board, anonymous
// ones at a page's end too.
TEST(BoardThreads, EveryStateIsOnTheBoard) {
  const std::vector<BoardThread> threads = board_threads();
  std::set<ThreadSpecial> specials;
  int32_t closed = 0;
  bool anonymous_ends_a_page = false;
  for (size_t i = 0; i < threads.size(); ++i) {
    specials.insert(threads[i].special);
    closed += threads[i].closed;
    if (threads[i].author.empty() && i % kThreadsPerListingPage == kThreadsPerListingPage - 1) {
      anonymous_ends_a_page = true;
    }
  }
  EXPECT_EQ(specials.size(), 6u);
  EXPECT_GT(closed, 0);
  EXPECT_TRUE(anonymous_ends_a_page);
}

TEST(ListingPageRows, FullShortWrappedAndMissingPages) {
  struct Case {
    int32_t page;
    std::optional<int32_t> rows;
    size_t want_count;
    int32_t want_first;  // board index of the first row
    int32_t want_last;
  };
  const Case kCases[] = {
      {1, {}, 20, 0, 19},
      {2, {}, 20, 20, 39},
      {37, {}, 13, 720, 732},
      {37, 5000, 5000, 720, (720 + 4999) % kBoardThreadCount},  // goes on from the board's top
      {1, 0, 1, 0, 0},
      {1, 1000000, static_cast<size_t>(kMaxListingRows), 0,
       (kMaxListingRows - 1) % kBoardThreadCount},
      {0, {}, 0, -1, -1},
      {38, 10, 0, -1, -1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "page " << c.page << " rows " << c.rows.value_or(-1));
    const std::vector<int32_t> rows = listing_page_rows(c.page, c.rows);
    ASSERT_EQ(rows.size(), c.want_count);
    if (rows.empty()) continue;
    EXPECT_EQ(rows.front(), c.want_first);
    EXPECT_EQ(rows.back(), c.want_last);
  }
}

TEST(FormField, DecodesPercentEncodedGbkAndPlusSigns) {
  struct Case {
    const char* body;
    const char* name;
    Text want;
  };
  const Case kCases[] = {
      {"mod=forum&srchtxt=%D4%B4%C2%EB&searchsubmit=true", "srchtxt", "\xD4\xB4\xC2\xEB"},
      {"srchtxt=%4A%73%4f%6E", "srchtxt", "JsOn"},  // both cases of hex digits
      {"srchtxt=a+b%2Bc", "srchtxt", "a b+c"},
      {"srchtxt=100%&x=1", "srchtxt", "100%"},  // a stray "%" stays
      {"srchtxt=%G1%4", "srchtxt", "%G1%4"},
      {"srchtxt=a%00b", "srchtxt", "ab"},  // a text never holds a NUL
      {"xsrchtxt=1&srchtxt=2", "srchtxt", "2"},
      {"srchtxt", "srchtxt", ""},
      {"mod=forum", "srchtxt", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.body);
    EXPECT_EQ(form_field(c.body, c.name), c.want);
  }
}

TEST(HtmlEscape, WritesMarkupCharactersAsEntities) {
  EXPECT_EQ(html_escape("Tom's <a> & \"b\""), "Tom&#039;s &lt;a&gt; &amp; &quot;b&quot;");
}

// As the forum does: within the escaped title, every place of the escaped keyword in its own
// letter case, so a reference can be split and a keyword in another case is left alone.
TEST(HighlightedTitle, HighlightsEveryPlaceOfTheKeywordInItsOwnCase) {
  const auto hl = [](const std::string& keyword_utf8) {
    return "<strong><font color=\"#ff0000\">" + keyword_utf8 + "</font></strong>";
  };
  struct Case {
    std::string title, keyword, want;  // UTF-8
  };
  const Case kCases[] = {
      {"【源码分享】下载器【源码】", "源码",
       "【" + hl("源码") + "分享】下载器【" + hl("源码") + "】"},
      {"Json 解析器与 json 工具", "json", "Json 解析器与 " + hl("json") + " 工具"},
      {"JSON 配置", "json", "JSON 配置"},
      {"a < b && c", "&", "a &lt; b " + hl("&amp;") + hl("&amp;") + " c"},
      {"<QString> 用法", "lt;Q", "&" + hl("lt;Q") + "String&gt; 用法"},
      {"无关标题", "源码", "无关标题"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.title);
    EXPECT_EQ(utf8_from_gbk(highlighted_title(gbk_from_utf8(c.title), gbk_from_utf8(c.keyword))),
              c.want);
  }
  // "中" is D6 D0; "\xD0" "a" must not be found across its two bytes.
  EXPECT_EQ(highlighted_title("\xD6\xD0"
                              "a",
                              "\xD0"
                              "a"),
            "\xD6\xD0"
            "a");
}

// Beyond ten pages the pager shows ten numbered pages around the current one, the first and the
// last page and the count; up to ten it links every page.
TEST(SearchResultPage, PagerLinksTenPagesAroundTheCurrentOneAndStatesTheCount) {
  const DemoSite site = build_demo_site("http://127.0.0.1:8098");
  struct Case {
    int32_t hits, page;
    std::vector<int32_t> want_linked;  // numbered links, "1 ..." and "... N" included
    bool want_count;
  };
  const Case kCases[] = {
      {25, 1, {2, 3}, false},
      {100, 10, {1, 2, 3, 4, 5, 6, 7, 8, 9}, false},
      {300, 1, {2, 3, 4, 5, 6, 7, 8, 9, 10, 30}, true},
      {300, 15, {1, 11, 12, 13, 14, 16, 17, 18, 19, 20, 30}, true},
      {300, 30, {1, 21, 22, 23, 24, 25, 26, 27, 28, 29}, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.hits) + " hits, page " + std::to_string(c.page));
    TitleSearch search{7, "x", {}};
    for (int32_t i = 0; i < c.hits; ++i) search.hits.push_back(&site.threads[i]);
    const std::string page = search_result_page(site.base_url, search, c.page);
    std::vector<int32_t> linked;
    const std::string link = "&amp;page=";
    for (size_t at = page.find(link); at != std::string::npos; at = page.find(link, at + 1)) {
      const size_t end = page.find('"', at);
      const std::string attributes = page.substr(end, 16);
      if (attributes.starts_with("\">") || attributes.find("first") != std::string::npos ||
          attributes.find("last") != std::string::npos) {
        linked.push_back(std::stoi(page.substr(at + link.size(), end - at - link.size())));
      }
    }
    EXPECT_EQ(linked, c.want_linked);
    const std::string count = utf8_from_gbk(
        gbk_from_utf8("<span title=\"共 " + std::to_string(search_page_count(c.hits)) + " 页\">"));
    EXPECT_EQ(utf8_from_gbk(page).find(count) != std::string::npos, c.want_count);
  }
}

// The other board's threads share keywords with the board's, for a search over every board.
TEST(OtherBoardThreads, HoldTheBoardsKeywordsUnderTheirOwnBoard) {
  const DemoSite site = build_demo_site("http://127.0.0.1:8098");
  ASSERT_FALSE(site.other_threads.empty());
  for (const BoardThread& thread : site.other_threads) {
    EXPECT_EQ(thread.fid, kOtherBoardId);
    EXPECT_EQ(find_thread(site, thread.tid), &thread);
  }
  for (const char* keyword : {"源码", "json"}) {
    EXPECT_FALSE(title_search_hits(site.other_threads, gbk_from_utf8(keyword)).empty());
  }
}

// The whole-program test searches for a keyword with a single hit, whose answer has no pager.
TEST(TitleSearchHits, OneKeywordHasExactlyOneHit) {
  const DemoSite site = build_demo_site("http://127.0.0.1:8098");
  EXPECT_EQ(title_search_hits(site.threads, "HttpClient").size(), 1u);
}

TEST(SearchPageCount, TenHitsPerPageAndOnePageWithoutHits) {
  const std::pair<size_t, int32_t> kCases[] = {{0, 1}, {1, 1}, {10, 1}, {11, 2}, {733, 74}};
  for (const auto& [hits, pages] : kCases) EXPECT_EQ(search_page_count(hits), pages) << hits;
}

}  // namespace

}  // namespace demo_forum
