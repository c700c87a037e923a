// The demo forum must answer in the layout the program reads: these tests fetch its pages over
// loopback and run the program's four page patterns over them, expecting exactly the rows the
// generator put there.
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "demo_forum/html_text.h"
#include "demo_forum/listing_page.h"
#include "demo_forum/title_search.h"
#include "forum/forum_site.h"
#include "forum/thread_details.h"
#include "regex/regex_object.h"
#include "testing/forums/loopback_forum.h"
#include "text/code_page.h"
#include "text/text_primitives.h"
#include "text/url_encoding.h"

namespace demo_forum {

using forum::page_count_pattern;
using forum::search_page_link_pattern;
using forum::Site;
using forum::thread_marks;
using forum::without_highlight_markup;
using regex::RegexObject;
using test_support::LoopbackForum;
using text::gbk_from_utf8;
using text::join_texts;
using text::lower_case_text;
using text::Text;
using text::url_encode;
using text::utf8_from_gbk;

namespace {

class DemoForumPatternsTest : public testing::Test {
 protected:
  // The search is posted with the fixed token, without reading a page first.
  static void SetUpTestSuite() {
    forum_ = std::make_unique<LoopbackForum>(
        ServeOptions{.form_hash_check = FormHashCheck::kFixedToken});
  }
  static void TearDownTestSuite() { forum_.reset(); }

  static const DemoSite& site() { return forum_->site(); }

  static Text get(const std::string& path) {
    const httplib::Result result = forum_->client().Get(path.c_str());
    return result && result->status == 200 ? result->body : Text{};
  }

  // Posts the search form as the program does and follows the redirect; the first result page.
  static Text post_search(const Text& keyword) {
    const httplib::Result answer = forum_->client().Post(
        "/search.php?searchsubmit=yes",
        "mod=forum&formhash=d2f09c7e&srchtype=title&srhfid=98&srchfid%5B%5D=98&srhlocality="
        "forum%3A%3Aforumdisplay&srchtxt=" +
            url_encode(keyword) + "&searchsubmit=true",
        "application/x-www-form-urlencoded");
    if (!answer || answer->status != 302) return {};
    return get(answer->get_header_value("Location").substr(site().base_url.size()));
  }

  // The number of the search whose result page this is, from its pager's links (0 without).
  static int32_t searchid_of(const Text& page) {
    RegexObject regex;
    if (!regex.find_matches(R"re(searchid=(\d+))re", page)) return 0;
    return text::text_to_integer(regex.submatch_text(1, 1));
  }

  static std::unique_ptr<LoopbackForum> forum_;
};

std::unique_ptr<LoopbackForum> DemoForumPatternsTest::forum_;

TEST_F(DemoForumPatternsTest, ListingPatternsReadThePageCountAndExactlyTheGeneratedRows) {
  struct Case {
    int32_t page;
    std::optional<int32_t> rows;
  };
  const Case kCases[] = {
      {1, {}},  // pinned threads and the announcement above the rows are not rows
      {2, {}},
      {37, {}},   // the short last page
      {37, 100},  // a long page that runs past the board's end
  };
  for (const Case& c : kCases) {
    std::string path = "/forum-98-" + std::to_string(c.page) + ".html";
    if (c.rows) path += "?rows=" + std::to_string(*c.rows);
    SCOPED_TRACE(path);
    const Text page = get(path);
    RegexObject regex;
    ASSERT_TRUE(regex.find_matches(page_count_pattern(), page));
    EXPECT_EQ(regex.submatch_text(1, 1), "37");

    // The page's own list of its ordinary threads, in page order.
    std::vector<Text> ordinary_ids;
    ASSERT_TRUE(regex.find_matches(R"re(<tbody id="normalthread_(\d+)">)re", page));
    for (int32_t match = 1; match <= regex.match_count(); ++match) {
      ordinary_ids.push_back(regex.submatch_text(match, 1));
    }

    const std::vector<int32_t> rows = listing_page_rows(c.page, c.rows);
    int32_t relative_times = 0;
    int32_t digests = 0;
    ASSERT_EQ(ordinary_ids.size(), rows.size());
    ASSERT_TRUE(regex.find_matches(Site(site().base_url).listing_row_pattern(), page));
    ASSERT_EQ(regex.match_count(), static_cast<int32_t>(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i) {
      const BoardThread& thread = site().threads[rows[i]];
      const int32_t match = static_cast<int32_t>(i) + 1;
      SCOPED_TRACE(utf8_from_gbk(thread.title));
      EXPECT_EQ(ordinary_ids[i], std::to_string(thread.tid));
      // Rows link their threads relative to the forum.
      EXPECT_EQ(regex.submatch_text(match, 1), listing_thread_link(thread.tid, c.page));
      EXPECT_EQ(regex.submatch_text(match, 4), html_escape(thread.title));
      EXPECT_EQ(regex.submatch_text(match, 6), html_escape(shown_author(thread)));
      EXPECT_EQ(regex.submatch_text(match, 7), std::to_string(thread.replies));
      EXPECT_EQ(regex.submatch_text(match, 8), std::to_string(thread.views));
      EXPECT_EQ(regex.submatch_text(match, 9), html_escape(thread.last_poster));
      // A recent reply shows as "3&nbsp;天前" with its time in full in the span's title.
      const Text time_title = regex.submatch_text(match, 10);
      EXPECT_EQ(time_title.empty() ? regex.submatch_text(match, 11) : time_title,
                thread.last_post_at);
      const std::string marks =
          utf8_from_gbk(thread_marks(regex.submatch_text(match, 2), regex.submatch_text(match, 3),
                                     regex.submatch_text(match, 5)));
      EXPECT_EQ(marks.find("[" + utf8_from_gbk(thread.type_label) + "]") == 0,
                !thread.type_label.empty());
      EXPECT_EQ(marks.find("精华") != std::string::npos, thread.is_digest);
      EXPECT_EQ(marks.find("高亮") != std::string::npos, !thread.title_color.empty());
      EXPECT_EQ(marks.find("关闭") != std::string::npos, thread.closed);
      relative_times += time_title.empty() ? 0 : 1;
      digests += thread.is_digest ? 1 : 0;
    }
    // Page 1 shows its recent replies as "N 分钟前", "昨天 ..." and so on, and a digest; the
    // board's last page shows its old ones in full.
    if (c.page == 1) {
      EXPECT_GT(relative_times, 0);
      EXPECT_GT(digests, 0);
    }
    if (c.page == 37 && !c.rows) {
      EXPECT_EQ(relative_times, 0);
    }
  }
}

// How many titles hold keyword with ASCII letters folded, counted apart from the forum's own
// search, in UTF-8 where no byte of a Chinese character is an ASCII letter.
size_t titles_holding(const std::vector<BoardThread>& threads, const std::string& keyword_utf8) {
  const auto fold = [](std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return c < 0x80 ? std::tolower(c) : c; });
    return s;
  };
  return std::count_if(threads.begin(), threads.end(), [&](const BoardThread& thread) {
    return fold(utf8_from_gbk(thread.title)).find(fold(keyword_utf8)) != std::string::npos;
  });
}

TEST_F(DemoForumPatternsTest, SearchPatternsReadThePageCountAndExactlyTheGeneratedRows) {
  const char* const kKeywords[] = {
      "源码",        // more than ten result pages, and titles holding the keyword twice
      "jSoN",        // ASCII in mixed case: "JSON", "Json" and "json" titles
      "Tom's",       // one result page, an entity in the title
      "不存在的词",  // nothing found
  };
  bool anonymous_listed = false;
  for (const char* keyword_utf8 : kKeywords) {
    SCOPED_TRACE(keyword_utf8);
    const Text keyword = gbk_from_utf8(keyword_utf8);
    const std::vector<int32_t> hits = title_search_hits(site().threads, keyword);
    ASSERT_EQ(hits.size(), titles_holding(site().threads, keyword_utf8));

    const Text answer = post_search(keyword);
    ASSERT_FALSE(answer.empty());
    RegexObject regex;
    const int32_t page_count = search_page_count(hits.size());
    // Beyond ten pages the forum states the count; up to ten its pager links every other page.
    if (page_count > kPagerPages) {
      ASSERT_TRUE(regex.find_matches(page_count_pattern(), answer));
      EXPECT_EQ(regex.submatch_text(1, 1), std::to_string(page_count));
    } else {
      ASSERT_TRUE(regex.find_matches(search_page_link_pattern(), answer));
      EXPECT_EQ(regex.match_count(), page_count == 1 ? 0 : page_count);  // with "next"
    }
    const std::string query = "/search.php?" + search_query(searchid_of(answer)) + "&page=";

    for (int32_t page = 1; page <= page_count; ++page) {
      SCOPED_TRACE(page);
      const Text result = page == 1 ? answer : get(query + std::to_string(page));
      const size_t first = static_cast<size_t>(page - 1) * kResultsPerPage;
      const size_t end = std::min(hits.size(), first + kResultsPerPage);
      ASSERT_TRUE(regex.find_matches(Site(site().base_url).search_row_pattern(), result));
      ASSERT_EQ(regex.match_count(), static_cast<int32_t>(end - first));
      for (size_t i = first; i < end; ++i) {
        const BoardThread& thread = site().threads[hits[i]];
        const int32_t match = static_cast<int32_t>(i - first) + 1;
        SCOPED_TRACE(utf8_from_gbk(thread.title));
        EXPECT_EQ(join_texts(site().base_url, "/", regex.submatch_text(match, 1),
                             regex.submatch_text(match, 2), regex.submatch_text(match, 3)),
                  result_thread_url(site().base_url, thread.tid, keyword));
        EXPECT_EQ(without_highlight_markup(regex.submatch_text(match, 4)),
                  html_escape(thread.title));
        EXPECT_EQ(regex.submatch_text(match, 5), std::to_string(thread.replies));
        EXPECT_EQ(regex.submatch_text(match, 6), std::to_string(thread.views));
        EXPECT_EQ(regex.submatch_text(match, 7), thread.posted_at);
        EXPECT_EQ(regex.submatch_text(match, 8), html_escape(shown_author(thread)));
        anonymous_listed = anonymous_listed || thread.author.empty();
      }
    }
  }
  EXPECT_TRUE(anonymous_listed);
}

}  // namespace

}  // namespace demo_forum
