#include "forum/list_filling.h"

#include <gtest/gtest.h>

#include "testing/fake_window.h"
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

}  // namespace

}  // namespace forum
