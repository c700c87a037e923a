#include "forum/row_actions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forum/forum_event_handlers.h"
#include "testing/doubles/canned_page_client.h"
#include "testing/doubles/fake_window.h"
#include "text/code_page.h"
#include "window/key_codes.h"

namespace forum {

using test_support::CannedPageClient;
using test_support::FakeWindow;
using text::gbk_from_utf8;
using text::Text;
using window::Control;
using window::kCKeyCode;
using window::kCtrlModifier;
using window::kEnterKeyCode;
using window::kF10KeyCode;
using window::kMenuKeyCode;
using window::kShiftModifier;
using window::Menu;
using window::MenuItem;

namespace {

class RowActionsTest : public testing::Test {
 protected:
  void add_row(const Text& url) {
    const int32_t row = window_.append_row(Control::kThreadList, "1");
    window_.set_cell_text(Control::kThreadList, row, 2, url);
  }
  void select_row(int32_t row) { window_.control(Control::kThreadList).selected_row = row; }

  // Choosing a menu item runs its handler after the right-click handler has returned.
  void right_click_and_choose(std::optional<MenuItem> choice) {
    window_.queue_menu_choice(choice);
    handlers_.show_row_menu();
    window_.deliver_menu_choices(handlers_);
  }

  // The rows' addresses name this forum; the row actions never fetch a page, but the handlers
  // take a client all the same.
  const Site site_{"http://127.0.0.1:8098"};
  CannedPageClient internet_{"HTTP/1.1 200 OK\r\n\r\n", ""};
  FakeWindow window_;
  ForumEventHandlers handlers_{site_, window_, internet_};
  const Text copied_ = gbk_from_utf8("完成复制");
  const Text url_ = "http://127.0.0.1:8098/thread-1001-1-1.html";
};

TEST_F(RowActionsTest, MenuItemsAndDoubleClickActOnTheSelectedRow) {
  add_row("http://127.0.0.1:8098/thread-1-1-1.html");
  add_row(url_);
  select_row(1);
  right_click_and_choose(MenuItem::kCopyUrl);
  EXPECT_EQ(window_.clipboard_text(), url_);
  EXPECT_EQ(window_.messages(), std::vector<Text>{copied_});
  right_click_and_choose(MenuItem::kOpenUrl);
  handlers_.open_selected_url();  // a double click
  EXPECT_EQ(window_.opened_urls(), (std::vector<Text>{url_, url_}));
  EXPECT_EQ(window_.popped_up_menus(), (std::vector<Menu>{Menu::kRowMenu, Menu::kRowMenu}));
}

// Keys in the list do what the double click and the menu do, and nothing else.
TEST_F(RowActionsTest, ListKeysOpenCopyOrPopUpTheMenuForTheSelectedRow) {
  struct Case {
    const char* what;
    int32_t key_code;
    int32_t modifiers;
    std::vector<Text> opened;
    size_t menus;
    Text clipboard;
  };
  const Case kCases[] = {
      {"Enter", kEnterKeyCode, 0, {url_}, 0, "before"},
      {"Menu", kMenuKeyCode, 0, {}, 1, "before"},
      {"Shift+F10", kF10KeyCode, kShiftModifier, {}, 1, "before"},
      {"F10", kF10KeyCode, 0, {}, 0, "before"},
      {"Ctrl+C", kCKeyCode, kCtrlModifier, {}, 0, url_},
      {"C", kCKeyCode, 0, {}, 0, "before"},
      {"Ctrl+Shift+C", kCKeyCode, kCtrlModifier | kShiftModifier, {}, 0, "before"},
      {"Down", 40, 0, {}, 0, "before"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    window_ = FakeWindow();
    add_row("http://127.0.0.1:8098/thread-1-1-1.html");
    add_row(url_);
    select_row(1);
    window_.set_clipboard_text("before");
    handlers_.list_key_down(c.key_code, c.modifiers);
    EXPECT_EQ(window_.opened_urls(), c.opened);
    EXPECT_EQ(window_.popped_up_menus().size(), c.menus);
    EXPECT_EQ(window_.clipboard_text(), c.clipboard);
    EXPECT_EQ(window_.messages().size(), c.clipboard == url_ ? 1u : 0u);
  }
}

// With no row selected the menu's items are greyed out, and neither a double click nor a copy
// (as Ctrl+C asks for one) does anything: the clipboard keeps what it had.
TEST_F(RowActionsTest, WithoutSelectedRowNothingIsOpenedOrCopied) {
  add_row(url_);
  window_.set_clipboard_text("before");
  handlers_.open_selected_url();
  right_click_and_choose(MenuItem::kOpenUrl);
  EXPECT_FALSE(window_.last_menu_items_enabled());
  handlers_.copy_selected_url();
  EXPECT_TRUE(window_.opened_urls().empty());
  EXPECT_EQ(window_.clipboard_text(), "before");
  EXPECT_TRUE(window_.messages().empty());
  select_row(0);
  right_click_and_choose(std::nullopt);
  EXPECT_TRUE(window_.last_menu_items_enabled());
}

TEST_F(RowActionsTest, RightClickOnEmptyListPopsUpTheMenuAndClosingItDoesNothing) {
  window_.set_clipboard_text("before");
  right_click_and_choose(std::nullopt);
  EXPECT_EQ(window_.popped_up_menus(), std::vector<Menu>{Menu::kRowMenu});
  EXPECT_EQ(window_.clipboard_text(), "before");
  EXPECT_TRUE(window_.messages().empty());
  EXPECT_TRUE(window_.opened_urls().empty());
}

// Rows selected with Shift and Ctrl are acted on together: each address copied on its line,
// "title<TAB>address" lines, every thread opened and shown as visited from then on.
TEST_F(RowActionsTest, SeveralSelectedRowsAreCopiedAndOpenedTogether) {
  for (int i = 1; i <= 3; ++i) {
    add_row("http://127.0.0.1:8098/thread-" + std::to_string(i) + "-1-1.html");
    window_.set_cell_text(Control::kThreadList, i - 1, 1,
                          gbk_from_utf8("帖子" + std::to_string(i)));
  }
  select_row(2);
  window_.control(Control::kThreadList).also_selected = {0};
  right_click_and_choose(MenuItem::kCopyUrl);
  EXPECT_EQ(window_.clipboard_text(),
            "http://127.0.0.1:8098/thread-1-1-1.html\nhttp://127.0.0.1:8098/thread-3-1-1.html");
  handlers_.list_key_down(kCKeyCode, kCtrlModifier);
  EXPECT_EQ(window_.clipboard_text(),
            "http://127.0.0.1:8098/thread-1-1-1.html\nhttp://127.0.0.1:8098/thread-3-1-1.html");
  right_click_and_choose(MenuItem::kCopyTitleAndUrl);
  EXPECT_EQ(window_.clipboard_text(),
            gbk_from_utf8("帖子1\thttp://127.0.0.1:8098/thread-1-1-1.html\n"
                          "帖子3\thttp://127.0.0.1:8098/thread-3-1-1.html"));
  EXPECT_EQ(window_.messages(), std::vector<Text>(3, copied_));

  handlers_.list_key_down(kEnterKeyCode, 0);
  EXPECT_EQ(window_.opened_urls(), (std::vector<Text>{"http://127.0.0.1:8098/thread-1-1-1.html",
                                                      "http://127.0.0.1:8098/thread-3-1-1.html"}));
  EXPECT_EQ(window_.control(Control::kStatusNote).text, gbk_from_utf8("已交给浏览器：2个帖子"));
  EXPECT_EQ(window_.visited_threads(), (std::vector<Text>{"1", "3"}));
  EXPECT_TRUE(window_.is_row_visited(0));
  EXPECT_FALSE(window_.is_row_visited(1));
  EXPECT_TRUE(window_.is_row_visited(2));
}

// However many rows are selected, at most twenty threads are opened at once, and the note says
// so; a thread no browser could be started for is named, and not shown as visited.
TEST_F(RowActionsTest, AtMostTwentyThreadsOpenAtOnceAndTheNoteSaysWhatHappened) {
  for (int i = 1; i <= 25; ++i) {
    add_row("http://127.0.0.1:8098/thread-" + std::to_string(i) + "-1-1.html");
    window_.control(Control::kThreadList).also_selected.push_back(i - 1);
  }
  handlers_.open_selected_url();
  EXPECT_EQ(window_.opened_urls().size(), kMostOpenedAtOnce);
  EXPECT_EQ(window_.opened_urls().back(), "http://127.0.0.1:8098/thread-20-1-1.html");
  EXPECT_EQ(window_.control(Control::kStatusNote).text,
            gbk_from_utf8("已交给浏览器：20个帖子（选中了25个，一次最多打开前面的20个）"));
  EXPECT_EQ(window_.visited_threads().size(), kMostOpenedAtOnce);

  FakeWindow window;
  window.set_browser_starts(false);
  window.append_row(Control::kThreadList, "1");
  window.append_row(Control::kThreadList, "2");
  window.set_cell_text(Control::kThreadList, 0, 2, "file:///etc/passwd");
  window.set_cell_text(Control::kThreadList, 1, 2, url_);
  window.control(Control::kThreadList).also_selected = {0, 1};
  ForumEventHandlers handlers{site_, window, internet_};
  handlers.open_selected_url();
  EXPECT_EQ(window.control(Control::kStatusNote).text,
            gbk_from_utf8("已交给浏览器：0个帖子；未能打开：file:///etc/passwd"));
  EXPECT_TRUE(window.visited_threads().empty());
  EXPECT_FALSE(window.is_row_visited(1));
}

// A page decides what a row's address cell holds; only web addresses of a sane length reach the
// browser, and the note says what became of the address.
TEST_F(RowActionsTest, OnlyHttpAndHttpsAddressesAreOpenedAndTheNoteSaysWhatHappened) {
  const Text thread = "http://127.0.0.1:8098/thread-1-1-1.html";
  const Text huge = "http://127.0.0.1:8098/thread-1-1-1.html?" + Text(1 << 20, 'a');
  struct Case {
    Text url;
    bool browser_starts;
    bool opened;
    Text want_note;  // UTF-8
  };
  const Case kCases[] = {
      {thread, true, true, "已交给浏览器：" + thread},
      {"HTTPS://forum.example/forum.php?mod=viewthread&tid=1", true, true,
       "已交给浏览器：HTTPS://forum.example/forum.php?mod=viewthread&tid=1"},
      {thread, false, true, "无法打开浏览器：" + thread},
      {huge, true, false, "无法打开：该行的网址过长"},
      {"", true, false, "before"},
      {"file:///etc/passwd", true, false, "无法打开：该行的网址不是网页地址"},
      {"javascript:alert(1)", true, false, "无法打开：该行的网址不是网页地址"},
      {"; xdg-open http://x", true, false, "无法打开：该行的网址不是网页地址"},
      {"$(touch /tmp/x)", true, false, "无法打开：该行的网址不是网页地址"},
      {"http:/x", true, false, "无法打开：该行的网址不是网页地址"},
      {"mailto:a@b", true, false, "无法打开：该行的网址不是网页地址"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.url.substr(0, 80));
    FakeWindow window;
    window.control(Control::kStatusNote).text = "before";
    window.set_browser_starts(c.browser_starts);
    open_url(window, c.url);
    EXPECT_EQ(window.opened_urls().size(), c.opened ? 1u : 0u);
    EXPECT_EQ(window.control(Control::kStatusNote).text, gbk_from_utf8(c.want_note));
  }
}

}  // namespace

}  // namespace forum
