#include "forum/board_listing.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/fake_window.h"
#include "demo_forum/html_text.h"
#include "demo_forum/listing_page.h"
#include "forum/forum_site.h"
#include "forum/test_forums.h"
#include "text/code_page.h"
#include "text/text_primitives.h"

namespace {

class BoardListingTest : public testing::Test {
 protected:
  BoardListingTest() {
    for (int rows : {0, 3, 7}) {
      forum_site_.set_page("/forum-98-" + std::to_string(rows) + ".html",
                           listing_fixture_page(rows));
    }
  }

  void set_page_box(const Text& text) { window_.control(Control::编辑框1).text = text; }
  const Text& page_box() { return window_.control(Control::编辑框1).text; }
  bool previous_disabled() { return window_.control(Control::按钮2).disabled; }
  const Text& note() { return window_.control(Control::透明标签1).text; }
  int32_t progress() { return window_.control(Control::进度条1).position; }

  FixtureForum forum_site_;
  std::unique_ptr<CurlInternetClient> internet_ = client_for(forum_site_.port());
  ProgramState state_;
  FakeWindow window_;
  ForumContext forum_{state_, window_, *internet_};
};

Text done_note(int rows) {
  return join_texts(gbk_from_utf8("获取完成！     共获取到"), number_to_text(rows),
                    gbk_from_utf8("条信息"));
}

TEST_F(BoardListingTest, PageCountComesFromPageOneAndTheListStaysEmpty) {
  forum_site_.set_page("/forum-98-1.html", listing_fixture_page(3, "37"));
  show_board_page_count(forum_);
  EXPECT_EQ(window_.control(Control::标签2).text, "37");
  EXPECT_TRUE(window_.rows().empty());
  EXPECT_EQ(forum_site_.requested_paths(), std::vector<std::string>{"/forum-98-1.html"});
  EXPECT_EQ(state_.listing_page_text, listing_fixture_page(3, "37"));
}

TEST_F(BoardListingTest, PageWithoutMarkerLeavesPageCountEmpty) {
  forum_site_.set_page("/forum-98-1.html", listing_fixture_page(3, ""));
  show_board_page_count(forum_);
  EXPECT_EQ(window_.control(Control::标签2).text, "");
}

// What each way of choosing a page requests, and what it leaves in the page box and on the
// "上一页" button. The box has already done its own rewriting when a button is clicked.
TEST_F(BoardListingTest, PageChoicesRequestThePageAsTheBoxReadsIt) {
  enum class Action { kEnter, kOtherKey, kJump, kNext, kPrevious };
  struct Case {
    const char* what;
    Text box;
    bool previous_enabled;
    Action action;
    std::vector<std::string> want_paths;
    Text want_box;
    bool want_previous_disabled;
  };
  const Case kCases[] = {
      {"pasted abc, Enter", "abc", false, Action::kEnter, {"/forum-98-abc.html"}, "abc", true},
      {"pasted abc, jump (box rewrote it)",
       "",
       false,
       Action::kJump,
       {"/forum-98-.html"},
       "",
       true},
      {"pasted abc, next (box rewrote it)",
       "",
       false,
       Action::kNext,
       {"/forum-98-1.html"},
       "1",
       false},
      {"next from abc with Enter's text",
       "abc",
       false,
       Action::kNext,
       {"/forum-98-1.html"},
       "1",
       false},
      {"previous below 1", "1", true, Action::kPrevious, {"/forum-98-0.html"}, "0", false},
      {"previous below 0", "0", true, Action::kPrevious, {"/forum-98--1.html"}, "-1", false},
      {"previous onto 1", "2", true, Action::kPrevious, {"/forum-98-1.html"}, "1", true},
      {"next beyond the total", "37", false, Action::kNext, {"/forum-98-38.html"}, "38", false},
      {"a key other than Enter", "5", false, Action::kOtherKey, {}, "5", true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    FixtureForum site;
    auto internet = client_for(site.port());
    FakeWindow window;
    ForumContext forum{state_, window, *internet};
    window.control(Control::编辑框1).text = c.box;
    window.control(Control::按钮2).disabled = !c.previous_enabled;
    switch (c.action) {
      case Action::kEnter:
        listing_page_key_down(forum, kEnterKeyCode, 0);
        break;
      case Action::kOtherKey:
        listing_page_key_down(forum, 'A', 0);
        break;
      case Action::kJump:
        load_listing_page(forum);
        break;
      case Action::kNext:
        next_listing_page(forum);
        break;
      case Action::kPrevious:
        previous_listing_page(forum);
        break;
    }
    EXPECT_EQ(site.requested_paths(), c.want_paths);
    EXPECT_EQ(window.control(Control::编辑框1).text, c.want_box);
    EXPECT_EQ(window.control(Control::按钮2).disabled, c.want_previous_disabled);
  }
}

TEST_F(BoardListingTest, ForwardTwiceAndBackTwiceDisablesPreviousOnPageOne) {
  next_listing_page(forum_);
  next_listing_page(forum_);
  previous_listing_page(forum_);
  EXPECT_EQ(page_box(), "2");
  EXPECT_FALSE(previous_disabled());
  previous_listing_page(forum_);
  EXPECT_EQ(page_box(), "1");
  EXPECT_TRUE(previous_disabled());
  EXPECT_EQ(forum_site_.requested_paths(),
            (std::vector<std::string>{"/forum-98-2.html", "/forum-98-3.html", "/forum-98-2.html",
                                      "/forum-98-1.html"}));
  EXPECT_FALSE(window_.control(Control::按钮3).disabled);
}

TEST_F(BoardListingTest, RowsStepTheProgressBarByTruncatedSharesThenShowTheNote) {
  struct Case {
    int rows;
    std::vector<int32_t> want_positions;
  };
  const Case kCases[] = {
      {3, {33, 66, 100, 0}},
      {7, {14, 28, 42, 57, 71, 85, 100, 0}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.rows);
    FakeWindow window;
    ForumContext forum{state_, window, *internet_};
    window.control(Control::编辑框1).text = number_to_text(c.rows);
    load_listing_page(forum);
    EXPECT_EQ(window.integer_writes(Control::进度条1), c.want_positions);
    EXPECT_EQ(window.control(Control::透明标签1).text, done_note(c.rows));
    ASSERT_EQ(window.rows().size(), static_cast<size_t>(c.rows));
    for (int i = 1; i <= c.rows; ++i) {
      const FakeWindow::Row want{number_to_text(i), listing_title(i), listing_url(i),
                                 listing_author(i)};
      EXPECT_EQ(window.rows()[i - 1], want);
    }
    EXPECT_EQ(state_.last_inserted_row, c.rows - 1);
  }
}

TEST_F(BoardListingTest, EachLoadReplacesTheRowsOfTheLast) {
  set_page_box("7");
  load_listing_page(forum_);
  set_page_box("3");
  load_listing_page(forum_);
  ASSERT_EQ(window_.rows().size(), 3u);
  EXPECT_EQ(window_.rows()[0][0], "1");
  EXPECT_EQ(note(), done_note(3));
}

TEST_F(BoardListingTest, PageWithoutRowsLeavesProgressAndNoteAlone) {
  set_page_box("3");
  load_listing_page(forum_);
  window_.control(Control::进度条1).position = 42;
  set_page_box("0");
  load_listing_page(forum_);
  EXPECT_TRUE(window_.rows().empty());
  EXPECT_EQ(progress(), 42);
  EXPECT_EQ(note(), done_note(3));
}

TEST_F(BoardListingTest, FailedDownloadLeavesEmptyListAndProgressAndNoteAlone) {
  set_page_box("3");
  load_listing_page(forum_);
  int closed_port;
  {
    FixtureForum stopped;
    closed_port = stopped.port();
  }
  auto unreachable = client_for(closed_port);
  ForumContext forum{state_, window_, *unreachable};
  window_.control(Control::进度条1).position = 42;
  load_listing_page(forum);
  EXPECT_TRUE(window_.rows().empty());
  EXPECT_EQ(state_.listing_page_text, "");
  EXPECT_EQ(progress(), 42);
  EXPECT_EQ(note(), done_note(3));
}

// The bundled demo forum's pages yield exactly the threads it lists: every ordinary thread
// whatever its states, anonymous ones too, and on page 1 none of the pinned ones above them.
TEST(BoardListingOnDemoForum, ListsTheThreadsOfTheRequestedPage) {
  LoopbackDemoForum demo;
  auto internet = client_for(demo.port());
  ProgramState state;
  FakeWindow window;
  ForumContext forum{state, window, *internet};
  show_board_page_count(forum);
  EXPECT_EQ(window.control(Control::标签2).text, "37");
  for (int32_t page : {1, 2, 37}) {
    SCOPED_TRACE(page);
    window.control(Control::编辑框1).text = number_to_text(page);
    load_listing_page(forum);
    const std::vector<int32_t> threads = listing_page_rows(page);
    ASSERT_EQ(window.rows().size(), threads.size());
    for (size_t i = 0; i < threads.size(); ++i) {
      const BoardThread& thread = demo.site().threads[threads[i]];
      const FakeWindow::Row want{number_to_text(static_cast<int64_t>(i) + 1),
                                 html_escape(thread.title),
                                 listing_thread_url(forum_base_url(), thread.tid, page),
                                 html_escape(shown_author(thread))};
      EXPECT_EQ(window.rows()[i], want);
    }
  }
}

}  // namespace
