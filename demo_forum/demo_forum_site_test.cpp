#include <gtest/gtest.h>

#include <set>

#include "demo_forum/board_threads.h"
#include "demo_forum/html_text.h"
#include "demo_forum/listing_page.h"
#include "demo_forum/title_search.h"
#include "text/code_page.h"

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
    EXPECT_FALSE(thread.author_color.empty());
  }
  for (const BoardThread& pinned : pinned_threads()) EXPECT_FALSE(tids.count(pinned.tid));
  const std::vector<BoardThread> again = board_threads();
  for (size_t i = 0; i < threads.size(); ++i) {
    EXPECT_EQ(again[i].tid, threads[i].tid);
    EXPECT_EQ(again[i].title, threads[i].title);
  }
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

TEST(HighlightTitle, CutsAroundFirstOccurrenceOnly) {
  const Text kSource = gbk_from_utf8("源码");
  struct Case {
    Text title, keyword, before, found, after;
  };
  const Case kCases[] = {
      {gbk_from_utf8("【源码分享】下载器【源码】"), kSource, gbk_from_utf8("【"), kSource,
       gbk_from_utf8("分享】下载器【源码】")},
      {gbk_from_utf8("Json解析器"), "jSON", "", "Json", gbk_from_utf8("解析器")},
      {"a JSON b", "json", "a ", "JSON", " b"},
      {gbk_from_utf8("无关标题"), kSource, "", "", ""},
      // "中" is D6 D0; "\xD0" "a" must not be found across its two bytes.
      {"\xD6\xD0"
       "a",
       "\xD0"
       "a",
       "", "", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(utf8_from_gbk(c.title));
    const HighlightedTitle got = highlight_title(c.title, c.keyword);
    EXPECT_EQ(got.before, c.before);
    EXPECT_EQ(got.keyword, c.found);
    EXPECT_EQ(got.after, c.after);
  }
}

TEST(SearchPageCount, TenHitsPerPageAndOnePageWithoutHits) {
  const std::pair<size_t, int32_t> kCases[] = {{0, 1}, {1, 1}, {10, 1}, {11, 2}, {733, 74}};
  for (const auto& [hits, pages] : kCases) EXPECT_EQ(search_page_count(hits), pages) << hits;
}

}  // namespace
