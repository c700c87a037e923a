/*
 * Table-driven checks of the row readers, each case run under SCOPED_TRACE so a failure names its
 * input. Times and marks are built from UTF-8 literals converted to GBK before the call, and marks
 * are converted back to UTF-8 for comparison, since the readers work on GBK text.
 */
#include "forum/thread_details.h"

#include <gtest/gtest.h>

#include "text/code_page.h"

namespace forum {

using text::gbk_from_utf8;
using text::utf8_from_gbk;

namespace {

TEST(ThreadDetails, CountsAreAtMostNineDigits) {
  struct Case {
    const char* written;
    const char* want;
  };
  // The edges are nine digits kept and ten refused; commas, letters, entities and the "-" of a
  // moved thread give empty.
  const Case kCases[] = {
      {"22", "22"},       {" 5689\n", "5689"}, {"0", "0"}, {"123456789", "123456789"},
      {"1234567890", ""}, {"-", ""},           {"", ""},   {"1,024", ""},
      {"12a", ""},        {"&nbsp;", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.written);
    EXPECT_EQ(count_of(c.written), c.want);
  }
}

TEST(ThreadDetails, TimesSortAsTextOnlyWhenWrittenAsDates) {
  struct Case {
    const char* written;
    const char* want;
  };
  // Relative times, a trailing blank, a one-digit minute, seconds, a five-digit year and a
  // three-digit month all give empty.
  const Case kCases[] = {
      {"2014-1-20 23:49", "2014-01-20 23:49"},
      {"2023-12-5 9:05", "2023-12-05 09:05"},
      {"2023-6-2", "2023-06-02"},
      {"3&nbsp;天前", ""},
      {"昨天&nbsp;22:10", ""},
      {"2023-6-2 ", ""},
      {"2023-6-2 9:5", ""},
      {"2023-6-2 12:30:15", ""},
      {"20231-6-2", ""},
      {"2023-123-2", ""},
      {"", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.written);
    EXPECT_EQ(time_sort_key(gbk_from_utf8(c.written)), c.want);
  }
}

// The marks a row's pieces carry, as the board writes them.
TEST(ThreadDetails, MarksNameTypeDigestHighlightAndStates) {
  // Every before_title ends with this link, since is_highlighted looks only at the last "<a "; a
  // style appended after it makes the highlight.
  const char* const kTitleLink = R"html(<a href="thread-1-1-1.html" onclick="atarget(this)" )html";
  struct Case {
    const char* name;
    const char* states;
    std::string before_title;
    const char* after_title;
    const char* want;
  };
  // The last two cases check the label limits: a 100-byte label exceeds the 60-byte bound, and a
  // label holding markup is refused.
  const Case kCases[] = {
      {"nothing", "", std::string("\n<th>\n") + kTitleLink, "</a>\n</th>", ""},
      {"a type label", "",
       std::string(
           R"(<em>[<a href="forum.php?mod=forumdisplay&fid=98&amp;filter=typeid&amp;typeid=5">网络通信</a>]</em> )") +
           kTitleLink,
       "", "[网络通信]"},
      {"a highlighted digest", "",
       std::string(kTitleLink) + R"(style="font-weight: bold;color: #EE1B2E;" )",
       R"(</a><img src="static/image/common/digest_1.gif" align="absmiddle" alt="digest" title="精华 1" />)",
       "精华 高亮"},
      {"every state", "关闭的主题 - 投票 - 有新回复 - ", kTitleLink, "", "关闭 投票 新回复"},
      {"the other special kinds", "商品 - 悬赏 - 活动 - 辩论 - ", kTitleLink, "",
       "商品 悬赏 活动 辩论"},
      {"a style on another link is no highlight", "",
       std::string(R"(<a style="display:none"></a>)") + kTitleLink, "", ""},
      {"a label too long to be one", "",
       "<em>[<a href=\"x\">" + std::string(100, 'x') + "</a>]</em>" + kTitleLink, "", ""},
      {"a label that is markup", "", std::string("<em>[<a href=\"x\"><b>x</a>]</em>") + kTitleLink,
       "", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The inputs go to GBK and the result comes back to UTF-8, so the expected marks can be
    // written as UTF-8 literals.
    EXPECT_EQ(utf8_from_gbk(thread_marks(gbk_from_utf8(c.states), gbk_from_utf8(c.before_title),
                                         gbk_from_utf8(c.after_title))),
              c.want);
  }
}

TEST(ThreadDetails, ThreadIdComesFromEitherFormOfAddress) {
  struct Case {
    const char* url;
    const char* want;
  };
  // "thread--1-3.html" has no digits to read, ten digits exceed the limit, and a board address has
  // neither form, so each gives empty.
  const Case kCases[] = {
      {"http://h/thread-20817-1-3.html", "20817"},
      {"http://h/forum.php?mod=viewthread&tid=4101&highlight=x", "4101"},
      {"http://h/thread--1-3.html", ""},
      {"http://h/thread-1234567890-1-1.html", ""},
      {"http://h/forum-98-1.html", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(thread_id_of(c.url), c.want);
  }
}

}  // namespace

}  // namespace forum
