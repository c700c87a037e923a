#include "forum/list_filling.h"

#include <gtest/gtest.h>

#include "testing/doubles/fake_window.h"
#include "text/code_page.h"

namespace forum {

using test_support::FakeWindow;
using text::gbk_from_utf8;
using window::Control;

namespace {

// The note says what the list shows: every row, the first rows of a page holding more, or the
// rows read before the page wore the search out, which never reads as "nothing found".
TEST(ListFilling, NoteSaysWhetherTheListHoldsAllThePageHeld) {
  struct Case {
    size_t rows;
    int32_t found;
    bool complete;
    const char* note;
  };
  const Case kCases[] = {
      {3, 3, true, "获取完成！     共获取到3条信息"},
      {0, 0, true, "没有找到相关内容"},
      {2, 12000, true, "获取完成！     共获取到2条信息（本页有12000条，只列出前面的）"},
      {3, 3, false, "只读取到3条信息：页面过于复杂，其余无法读取"},
      {0, 0, false, "页面过于复杂，无法读取"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.note);
    FakeWindow window;
    FoundThreads threads{.rows = std::vector<ThreadRow>(c.rows, {"t", "http://h/t", "a"}),
                         .found = c.found,
                         .complete = c.complete};
    fill_thread_list(window, threads);
    EXPECT_EQ(window.rows().size(), c.rows);
    EXPECT_EQ(window.control(Control::kStatusNote).text, gbk_from_utf8(c.note));
    EXPECT_EQ(window.control(Control::kProgressBar).position, 0);
  }
}

// The columns after the author's hold what the row gives, shown as the page shows it; a row
// without them has them empty. A thread remembered as visited shows so.
TEST(ListFilling, DetailsShowInTheirColumnsAndVisitedThreadsShowSo) {
  FakeWindow window;
  window.visited_threads().push_back("20817");
  const FoundThreads threads{
      .rows = {{.title = "a",
                .url = "http://h/thread-20817-1-1.html",
                .author = "b",
                .replies = "22",
                .views = "5689",
                .last_reply = gbk_from_utf8("3&nbsp;天前"),
                .last_reply_key = "2023-06-16 22:10",
                .last_poster = "Tom&amp;Jerry&#x202E;",
                .marks = gbk_from_utf8("[网络&amp;通信] 精华")},
               {.title = "c", .url = "http://h/thread-5-1-1.html", .author = "d"}},
      .found = 2};
  fill_thread_list(window, threads);
  const Control list = Control::kThreadList;
  EXPECT_EQ(window.cell_text(list, 0, 4), "22");
  EXPECT_EQ(window.cell_text(list, 0, 5), "5689");
  EXPECT_EQ(window.shown_cell(0, 6), u"3 天前");
  EXPECT_EQ(window.cell_tooltip(0, 6), u"最后回复：Tom&Jerry〈RLO〉");
  EXPECT_EQ(window.sort_key(0, 6), "2023-06-16 22:10");
  EXPECT_EQ(window.shown_cell(0, 7), u"[网络&通信] 精华");
  EXPECT_TRUE(window.is_row_visited(0));
  for (int32_t column = 4; column <= 7; ++column) {
    EXPECT_EQ(window.cell_text(list, 1, column), "");
    EXPECT_EQ(window.cell_tooltip(1, column), u"");
  }
  EXPECT_FALSE(window.is_row_visited(1));
}

}  // namespace

}  // namespace forum
