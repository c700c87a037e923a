#include "forum/board_listing.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "demo_forum/listing_page.h"
#include "forum/forum_site.h"
#include "forum/list_filling.h"
#include "forum/thread_details.h"
#include "testing/doubles/fake_window.h"
#include "testing/forums/loopback_forum.h"
#include "testing/forums/test_forums.h"
#include "testing/measures/sanitized_build.h"
#include "text/code_page.h"
#include "text/text_primitives.h"
#include "window/key_codes.h"

namespace forum {

using demo_forum::BoardThread;
using demo_forum::listing_page_rows;
using demo_forum::listing_thread_url;
using test_support::demo_thread_rows;
using test_support::FakeWindow;
using test_support::FixtureForum;
using test_support::FixtureForumContext;
using test_support::listing_author;
using test_support::listing_fixture_page;
using test_support::listing_title;
using test_support::listing_url;
using test_support::loopback_client;
using test_support::LoopbackForum;
using text::decode_to_utf16;
using text::gbk_from_utf8;
using text::join_texts;
using text::kGbkCodePage;
using text::number_to_text;
using text::Text;
using web::CurlInternetClient;
using window::Control;
using window::kEnterKeyCode;

namespace {

class BoardListingTest : public testing::Test {
 protected:
  BoardListingTest() {
    for (int rows : {0, 3, 7}) {
      forum_site_.set_page("/forum-98-" + std::to_string(rows) + ".html", fixture_page(rows));
    }
  }

  // A listing page of the forum the handlers read, as listing_fixture_page writes it.
  Text fixture_page(int rows, const Text& page_count = "37") {
    return listing_fixture_page(forum_site_.base_url(), rows, page_count);
  }
  void set_page_box(const Text& text) { window_.control(Control::kListingPageBox).text = text; }
  const Text& page_box() { return window_.control(Control::kListingPageBox).text; }
  bool previous_disabled() { return window_.control(Control::kListingPreviousButton).disabled; }
  const Text& note() { return window_.control(Control::kStatusNote).text; }
  int32_t progress() { return window_.control(Control::kProgressBar).position; }

  FixtureForum forum_site_;
  const Site site_{forum_site_.base_url()};
  std::unique_ptr<CurlInternetClient> internet_ = loopback_client();
  ProgramState state_;
  FakeWindow window_;
  ForumContext forum_{site_, state_, window_, *internet_};
};

Text done_note(int rows) {
  return join_texts(gbk_from_utf8("获取完成！     共获取到"), number_to_text(rows),
                    gbk_from_utf8("条信息"));
}

// The one request made at start gives both the board's page count and page 1's rows.
TEST_F(BoardListingTest, StartUpShowsThePageCountAndPageOneFromOneRequest) {
  forum_site_.set_page("/forum-98-1.html", fixture_page(3, "37"));
  show_board_page_count(forum_);
  EXPECT_EQ(window_.control(Control::kListingTotalLabel).text, "37");
  EXPECT_EQ(window_.rows().size(), 3u);
  EXPECT_EQ(note(), done_note(3));
  EXPECT_EQ(page_box(), "1");
  EXPECT_TRUE(previous_disabled());
  EXPECT_EQ(window_.control(Control::kListCaption).text, gbk_from_utf8("主页第 1 页，共 37 页"));
  EXPECT_EQ(forum_site_.requested_paths(), std::vector<std::string>{"/forum-98-1.html"});
  EXPECT_EQ(*state_.listing_page_text, fixture_page(3, "37"));
}

TEST_F(BoardListingTest, PageWithoutMarkerLeavesPageCountEmpty) {
  forum_site_.set_page("/forum-98-1.html", fixture_page(3, ""));
  show_board_page_count(forum_);
  EXPECT_EQ(window_.control(Control::kListingTotalLabel).text, "");
}

// What each way of choosing a page requests, what the page box then reads and which paging
// buttons are usable. The box has already done its own rewriting when a button is clicked.
// Pages below 1 are asked for as 1, pages beyond a known total as the last one.
TEST_F(BoardListingTest, PageChoicesRequestAPageOfTheBoardAndSetTheButtons) {
  enum class Action { kEnter, kOtherKey, kJump, kNext, kPrevious };
  struct Case {
    const char* what;
    Text total;
    Text box;
    Action action;
    std::vector<std::string> want_paths;
    Text want_box;
    bool want_previous_disabled;
    bool want_next_disabled;
  };
  const Case kCases[] = {
      {"pasted abc, Enter", "37", "abc", Action::kEnter, {"/forum-98-1.html"}, "1", true, false},
      {"emptied box, jump", "37", "", Action::kJump, {"/forum-98-1.html"}, "1", true, false},
      {"negative, Enter", "37", "-5", Action::kEnter, {"/forum-98-1.html"}, "1", true, false},
      {"next from abc", "37", "abc", Action::kNext, {"/forum-98-1.html"}, "1", true, false},
      {"previous from 1", "37", "1", Action::kPrevious, {"/forum-98-1.html"}, "1", true, false},
      {"previous onto 1", "37", "2", Action::kPrevious, {"/forum-98-1.html"}, "1", true, false},
      {"previous from 3", "37", "3", Action::kPrevious, {"/forum-98-2.html"}, "2", false, false},
      {"next onto the last page",
       "37",
       "36",
       Action::kNext,
       {"/forum-98-37.html"},
       "37",
       false,
       true},
      {"next beyond the total",
       "37",
       "37",
       Action::kNext,
       {"/forum-98-37.html"},
       "37",
       false,
       true},
      {"jump beyond the total",
       "37",
       "99",
       Action::kJump,
       {"/forum-98-37.html"},
       "37",
       false,
       true},
      {"next while the total is unknown",
       "",
       "37",
       Action::kNext,
       {"/forum-98-38.html"},
       "38",
       false,
       false},
      {"a one-page board", "1", "1", Action::kEnter, {"/forum-98-1.html"}, "1", true, true},
      {"a key other than Enter", "37", "5", Action::kOtherKey, {}, "5", true, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    FixtureForumContext fixture;
    for (const char* page : {"1", "2", "37", "38"}) {
      fixture.forum.set_page(join_texts("/forum-98-", page, ".html"),
                             listing_fixture_page(fixture.forum.base_url(), 3, c.total));
    }
    fixture.window.control(Control::kListingTotalLabel).text = c.total;
    fixture.window.control(Control::kListingPageBox).text = c.box;
    switch (c.action) {
      case Action::kEnter:
        listing_page_key_down(fixture.context, kEnterKeyCode, 0);
        break;
      case Action::kOtherKey:
        listing_page_key_down(fixture.context, 'A', 0);
        break;
      case Action::kJump:
        load_listing_page(fixture.context);
        break;
      case Action::kNext:
        next_listing_page(fixture.context);
        break;
      case Action::kPrevious:
        previous_listing_page(fixture.context);
        break;
    }
    EXPECT_EQ(fixture.forum.requested_paths(), c.want_paths);
    EXPECT_EQ(fixture.window.control(Control::kListingPageBox).text, c.want_box);
    EXPECT_EQ(fixture.window.control(Control::kListingPreviousButton).disabled,
              c.want_previous_disabled);
    EXPECT_EQ(fixture.window.control(Control::kListingNextButton).disabled, c.want_next_disabled);
  }
}

TEST_F(BoardListingTest, ForwardTwiceAndBackTwiceDisablesPreviousOnPageOne) {
  for (const char* page : {"1", "2", "3"}) {
    forum_site_.set_page(join_texts("/forum-98-", page, ".html"), fixture_page(3));
  }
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
  EXPECT_FALSE(window_.control(Control::kListingNextButton).disabled);
}

TEST_F(BoardListingTest, RowsStepTheProgressBarByTruncatedSharesThenShowTheNote) {
  struct Case {
    int rows;
    std::vector<int32_t> want_positions;
  };
  const Case kCases[] = {
      {3, {0, 33, 66, 100, 0}},
      {7, {0, 14, 28, 42, 57, 71, 85, 100, 0}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.rows);
    FakeWindow window;
    ForumContext forum{site_, state_, window, *internet_};
    window.control(Control::kListingPageBox).text = number_to_text(c.rows);
    load_listing_page(forum);
    EXPECT_EQ(window.integer_writes(Control::kProgressBar), c.want_positions);
    EXPECT_EQ(window.control(Control::kStatusNote).text, done_note(c.rows));
    ASSERT_EQ(window.rows().size(), static_cast<size_t>(c.rows));
    for (int i = 1; i <= c.rows; ++i) {
      const FakeWindow::Row want{number_to_text(i), listing_title(i),
                                 listing_url(site_.base_url(), i), listing_author(i)};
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

// The note says what the load is doing while the page is on its way, and then how it ended;
// the bar is back at 0 either way. Until a page has come and been read, the list, the page box,
// the total and the buttons stay those of the page shown before (page 2 here); a page that came
// replaces them, even with no rows.
TEST_F(BoardListingTest, NoteTellsHowTheLoadWentAndOnlyAPageThatCameReplacesThePageShown) {
  using namespace std::chrono_literals;
  const Text loading = gbk_from_utf8("正在获取…");
  struct Case {
    const char* what;
    int page;  // 6 never answers
    bool refused;
    size_t body_cap;
    bool cancelled;         // the user gives the load up while it waits
    const char* want_note;  // UTF-8; empty: the completion note for 3 rows
  };
  const Case kCases[] = {
      {"rows", 3, false, 1 << 20, false, ""},
      {"a page without rows", 5, false, 1 << 20, false, "没有找到相关内容"},
      {"refused connection", 3, true, 1 << 20, false, "获取失败：无法连接论坛"},
      {"no answer", 6, false, 1 << 20, false, "获取失败：连接超时"},
      {"cancelled", 6, false, 1 << 20, true, "已取消"},
      {"missing page", 4, false, 1 << 20, false, "获取失败：论坛返回错误 404"},
      {"oversized page", 7, false, 1000, false, "获取失败：页面过大"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    FixtureForum site;
    site.set_page("/forum-98-3.html", listing_fixture_page(site.base_url(), 3));
    site.set_page("/forum-98-5.html", listing_fixture_page(site.base_url(), 0));
    site.set_page("/forum-98-7.html", listing_fixture_page(site.base_url(), 20));
    site.set_silent("/forum-98-6.html");
    // A refused connection: a forum that is closed again at once.
    const Site forum_site(c.refused ? FixtureForum().base_url() : site.base_url());
    auto internet = loopback_client(1s, c.body_cap);
    FakeWindow window;
    ProgramState state;
    const FakeWindow::Row shown_row{"1", "t", "http://h/thread-9-1-1.html", "a"};
    window.append_row(Control::kThreadList, "1");
    for (int32_t column = 1; column < 4; ++column) {
      window.set_cell_text(Control::kThreadList, 0, column, shown_row[column]);
    }
    state.listing_page_shown = 2;
    window.control(Control::kListingTotalLabel).text = "9";
    window.control(Control::kListingPreviousButton).disabled = false;
    window.control(Control::kStatusNote).text = done_note(9);  // an earlier load's
    window.control(Control::kProgressBar).position = 42;
    const Text caption_before = gbk_from_utf8("主页第 2 页，共 9 页");
    window.control(Control::kListCaption).text = caption_before;
    std::vector<Text> notes_while_waiting;
    internet->set_waiting_routine([&] {
      notes_while_waiting.push_back(window.control(Control::kStatusNote).text);
      EXPECT_EQ(window.control(Control::kProgressBar).position, 0);
      return !c.cancelled;
    });
    ForumContext forum{forum_site, state, window, *internet};
    window.control(Control::kListingPageBox).text = number_to_text(c.page);
    load_listing_page(forum);
    for (const Text& note : notes_while_waiting) EXPECT_EQ(note, loading);
    if (c.page == 6) {
      EXPECT_FALSE(notes_while_waiting.empty());
    }
    const Text want = *c.want_note ? gbk_from_utf8(c.want_note) : done_note(3);
    EXPECT_EQ(window.control(Control::kStatusNote).text, want);
    EXPECT_EQ(window.control(Control::kProgressBar).position, 0);
    const bool page_came = !c.refused && (c.page == 3 || c.page == 5);
    EXPECT_EQ(window.rows().size(), !page_came ? 1u : c.page == 3 ? 3u : 0u);
    if (!page_came) {
      EXPECT_EQ(window.rows()[0], shown_row);
    }
    EXPECT_EQ(window.control(Control::kListingPageBox).text,
              page_came ? number_to_text(c.page) : Text("2"));
    EXPECT_EQ(window.control(Control::kListingTotalLabel).text, page_came ? "37" : "9");
    EXPECT_EQ(window.control(Control::kListCaption).text,
              page_came ? join_texts(gbk_from_utf8("主页第 "), number_to_text(c.page),
                                     gbk_from_utf8(" 页，共 37 页"))
                        : caption_before);
    EXPECT_FALSE(window.control(Control::kListingPreviousButton).disabled);
  }
}

// The total follows every listing page that carries it, so a forum that was down when the
// window opened is counted once it answers; a page without it, or a failed load, changes
// nothing.
TEST_F(BoardListingTest, PageTotalRecoversAfterAFailedStart) {
  show_board_page_count(forum_);  // page 1 is missing
  EXPECT_EQ(window_.control(Control::kListingTotalLabel).text, "");
  EXPECT_EQ(note(), gbk_from_utf8("获取失败：论坛返回错误 404"));
  forum_site_.set_page("/forum-98-2.html", fixture_page(3, "37"));
  forum_site_.set_page("/forum-98-4.html", fixture_page(3, ""));
  for (const char* page : {"2", "4", "9"}) {
    SCOPED_TRACE(page);
    set_page_box(page);
    load_listing_page(forum_);
    EXPECT_EQ(window_.control(Control::kListingTotalLabel).text, "37");
  }
}

// A forum given under another name than its pages use lists nothing; the note names the address
// the page's thread links use, so the user can start the program with it.
TEST_F(BoardListingTest, ThreadLinksOnlyToAnotherAddressAreNamedInTheNote) {
  struct Case {
    Text links_to;
    const char* want_note;
  };
  const Case kCases[] = {
      {"http://localhost:8098", "论坛页面中的帖子地址为 http://localhost:8098，与所给地址不一致"},
      {"https://forum.example/bbs",
       "论坛页面中的帖子地址为 https://forum.example/bbs，与所给地址不一致"},
      {site_.base_url(), "没有找到相关内容"},  // a row the patterns could not read
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.links_to);
    Text page = text::replace_in_text(fixture_page(1), site_.base_url(), c.links_to);
    if (c.links_to == site_.base_url()) page = text::replace_in_text(page, "<cite>", "");
    forum_site_.set_page("/forum-98-2.html", page);
    set_page_box("2");
    load_listing_page(forum_);
    EXPECT_TRUE(window_.rows().empty());
    EXPECT_EQ(note(), gbk_from_utf8(c.want_note));
  }
}

// No board has a billion pages: a longer run of digits leaves the total as it was, and a run of
// millions costs the load no time.
TEST_F(BoardListingTest, PageCountOfMoreThanNineDigitsLeavesTheTotalAsItWas) {
  struct Case {
    Text count;
    Text want_total;
  };
  const Case kCases[] = {
      {"999999999", "999999999"},
      {"1000000000", "37"},
      {Text(20'000'000, '7'), "37"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.count.size());
    window_.control(Control::kListingTotalLabel).text = "37";
    forum_site_.set_page("/forum-98-2.html", fixture_page(3, c.count));
    set_page_box("2");
    const auto start = std::chrono::steady_clock::now();
    load_listing_page(forum_);
    EXPECT_LT(std::chrono::steady_clock::now() - start,
              std::chrono::seconds(test_support::kSanitizedBuild ? 3 : 1));
    EXPECT_EQ(window_.control(Control::kListingTotalLabel).text, c.want_total);
    EXPECT_EQ(window_.rows().size(), 3u);
  }
}

// A page could hold millions of rows; the list takes the first ones and the note says so.
TEST_F(BoardListingTest, PageBeyondTheMostListedRowsListsTheFirstAndSaysSo) {
  forum_site_.set_page("/forum-98-9.html", fixture_page(kMostListedRows + 5));
  set_page_box("9");
  load_listing_page(forum_);
  ASSERT_EQ(window_.rows().size(), static_cast<size_t>(kMostListedRows));
  EXPECT_EQ(window_.rows().back()[2], listing_url(site_.base_url(), kMostListedRows));
  EXPECT_EQ(note(),
            join_texts(done_note(kMostListedRows), gbk_from_utf8("（本页有"),
                       number_to_text(kMostListedRows + 5), gbk_from_utf8("条，只列出前面的）")));
}

// A board closed to guests answers with the forum's message page: the note says the forum's
// words and the board's page total stays.
TEST_F(BoardListingTest, ForumsMessageInPlaceOfAListingPageIsSaidAndTheTotalKept) {
  forum_site_.set_page("/forum-98-1.html", fixture_page(3, "37"));
  forum_site_.set_page(
      "/forum-98-2.html",
      gbk_from_utf8("<div id=\"messagetext\" class=\"alert_info\">\n<p>抱歉，本版块只有特定用户"
                    "可以访问，请返回</p></div>\n<span title=\"共 99 页\"></span>"));
  set_page_box("1");
  load_listing_page(forum_);
  set_page_box("2");
  load_listing_page(forum_);
  EXPECT_EQ(note(), gbk_from_utf8("论坛提示：抱歉，本版块只有特定用户可以访问，请返回"));
  EXPECT_EQ(window_.control(Control::kListingTotalLabel).text, "37");
  EXPECT_EQ(progress(), 0);
}

// The bundled demo forum's pages yield exactly the threads it lists: every ordinary thread
// whatever its states, anonymous ones too, and on page 1 none of the pinned ones above them.
TEST(BoardListingOnDemoForum, ListsTheThreadsOfTheRequestedPage) {
  LoopbackForum demo;
  const Site site(demo.site().base_url);
  auto internet = loopback_client();
  ProgramState state;
  FakeWindow window;
  ForumContext forum{site, state, window, *internet};
  show_board_page_count(forum);
  EXPECT_EQ(window.control(Control::kListingTotalLabel).text, "37");
  for (int32_t page : {1, 2, 37}) {
    SCOPED_TRACE(page);
    window.control(Control::kListingPageBox).text = number_to_text(page);
    load_listing_page(forum);
    EXPECT_EQ(
        window.rows(),
        demo_thread_rows(demo.site(), listing_page_rows(page), [&](const BoardThread& thread) {
          return listing_thread_url(site.base_url(), thread.tid, page);
        }));
    // Each row's details as the page gives them; a time shown as "3 天前" sorts by the full one.
    const std::vector<int32_t> threads = listing_page_rows(page);
    for (size_t row = 0; row < threads.size(); ++row) {
      const BoardThread& thread = demo.site().threads[threads[row]];
      const auto row_number = static_cast<int32_t>(row);
      EXPECT_EQ(window.cell_text(Control::kThreadList, row_number, 4),
                number_to_text(thread.replies));
      EXPECT_EQ(window.cell_text(Control::kThreadList, row_number, 5),
                number_to_text(thread.views));
      EXPECT_EQ(window.sort_key(row_number, 6), time_sort_key(thread.last_post_at));
      EXPECT_EQ(window.cell_tooltip(row_number, 6),
                decode_to_utf16(join_texts(gbk_from_utf8("最后回复："), thread.last_poster),
                                kGbkCodePage));
      EXPECT_EQ(window.cell_text(Control::kThreadList, row_number, 7).starts_with("["),
                !thread.type_label.empty());
    }
  }
}

}  // namespace

}  // namespace forum
