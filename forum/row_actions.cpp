#include "forum/row_actions.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "forum/thread_details.h"
#include "text/code_page.h"
#include "text/text_primitives.h"
#include "window/key_codes.h"

namespace forum {

using text::gbk_from_utf8;
using text::join_texts;
using text::left_part;
using text::lower_case_text;
using text::number_to_text;
using text::Text;
using window::Control;
using window::kCKeyCode;
using window::kCtrlModifier;
using window::kEnterKeyCode;
using window::kF10KeyCode;
using window::kMenuKeyCode;
using window::kShiftModifier;
using window::Menu;
using window::Property;
using window::WindowServices;

namespace {

constexpr Control kList = Control::kThreadList;
constexpr int32_t kTitleColumn = 1;
constexpr int32_t kUrlColumn = 2;

// Browsers take addresses of about two million characters, but a command line takes no
// argument beyond 128 KiB; a thread's address is well under a hundred characters.
constexpr size_t kLongestOpenedUrl = 32 * 1024;

// How handing an address to the browser went.
enum class Opening { kNothing, kNotWeb, kTooLong, kNoBrowser, kOpened };

bool is_web_address(const Text& url) {
  const Text scheme = lower_case_text(left_part(url, 8));
  return scheme.starts_with("http://") || scheme.starts_with("https://");
}

Opening hand_to_browser(WindowServices& window, const Text& url) {
  if (url.empty()) return Opening::kNothing;
  if (!is_web_address(url)) return Opening::kNotWeb;
  if (url.size() > kLongestOpenedUrl) return Opening::kTooLong;
  return window.open_url(url) ? Opening::kOpened : Opening::kNoBrowser;
}

// The note after one address was handed over, or why it was not; nothing for no address.
Text opening_note(Opening opening, const Text& url) {
  static const Text not_web = gbk_from_utf8("无法打开：该行的网址不是网页地址");
  static const Text too_long = gbk_from_utf8("无法打开：该行的网址过长");
  static const Text no_browser = gbk_from_utf8("无法打开浏览器：");
  static const Text opened = gbk_from_utf8("已交给浏览器：");
  switch (opening) {
    case Opening::kNothing:
      return {};
    case Opening::kNotWeb:
      return not_web;
    case Opening::kTooLong:
      return too_long;
    case Opening::kNoBrowser:
      return join_texts(no_browser, url);
    case Opening::kOpened:
      return join_texts(opened, url);
  }
  return {};
}

// The given columns' cells of the selected rows, a tab between cells and a row a line; empty
// when no row is selected.
Text selected_lines(const WindowServices& window, std::initializer_list<int32_t> columns) {
  Text lines;
  for (const int32_t row : window.selected_rows(kList)) {
    if (!lines.empty()) lines += '\n';
    for (const int32_t column : columns) {
      if (column != *columns.begin()) lines += '\t';
      lines += window.cell_text(kList, row, column);
    }
  }
  return lines;
}

void copy_and_say(WindowServices& window, const Text& text) {
  static const Text copied = gbk_from_utf8("完成复制");
  if (text.empty()) return;
  window.set_clipboard_text(text);
  window.show_message(copied);
}

}  // namespace

// Without a row (an empty list, a click below the last row) the menu's items lead nowhere, so
// they are greyed out.
void show_row_menu(ForumContext& forum) {
  forum.window.pop_up_menu(Menu::kRowMenu, !forum.window.selected_rows(kList).empty());
}

// Each thread handed to the browser shows as visited from then on, in this run and the next.
// One address is named in the note; for several the note counts them and names the first that
// could not be opened, so the user can copy it.
void open_selected_url(ForumContext& forum) {
  static const Text opened_prefix = gbk_from_utf8("已交给浏览器：");
  static const Text opened_suffix = gbk_from_utf8("个帖子");
  static const Text failed = gbk_from_utf8("；未能打开：");
  static const Text beyond_prefix = gbk_from_utf8("（选中了");
  static const Text beyond_suffix = gbk_from_utf8("个，一次最多打开前面的");
  static const Text beyond_end = gbk_from_utf8("个）");
  WindowServices& window = forum.window;
  const std::vector<int32_t> rows = window.selected_rows(kList);
  if (rows.empty()) return;
  int32_t opened = 0;
  Text first_failure;
  Text note;
  for (size_t i = 0; i < std::min(rows.size(), kMostOpenedAtOnce); ++i) {
    const Text url = window.cell_text(kList, rows[i], kUrlColumn);
    const Opening opening = hand_to_browser(window, url);
    if (opening == Opening::kOpened) {
      ++opened;
      if (const Text id = thread_id_of(url); !id.empty()) window.remember_visited_thread(id);
      window.show_row_visited(kList, rows[i]);
    } else if (first_failure.empty() && opening != Opening::kNothing) {
      first_failure = url;
    }
    note = opening_note(opening, url);
  }
  if (rows.size() > 1) {
    note = join_texts(opened_prefix, number_to_text(opened), opened_suffix);
    if (!first_failure.empty()) note = join_texts(note, failed, first_failure);
    if (rows.size() > kMostOpenedAtOnce) {
      note = join_texts(note, beyond_prefix, number_to_text(static_cast<int64_t>(rows.size())),
                        beyond_suffix, number_to_text(static_cast<int64_t>(kMostOpenedAtOnce)),
                        beyond_end);
    }
  }
  if (!note.empty()) window.write_text(Control::kStatusNote, Property::kText, note);
}

// Nothing to copy leaves the clipboard as it was and says nothing.
void copy_selected_url(ForumContext& forum) {
  copy_and_say(forum.window, selected_lines(forum.window, {kUrlColumn}));
}

void copy_selected_titles_and_urls(ForumContext& forum) {
  copy_and_say(forum.window, selected_lines(forum.window, {kTitleColumn, kUrlColumn}));
}

void list_key_down(ForumContext& forum, int32_t key_code, int32_t modifiers) {
  if (key_code == kEnterKeyCode) {
    open_selected_url(forum);
  } else if (key_code == kMenuKeyCode || (key_code == kF10KeyCode && modifiers == kShiftModifier)) {
    show_row_menu(forum);
  } else if (key_code == kCKeyCode && modifiers == kCtrlModifier) {
    copy_selected_url(forum);
  }
}

// Said either way, so a note of an earlier failure never stays behind a success.
void open_url(WindowServices& window, const Text& url) {
  const Text note = opening_note(hand_to_browser(window, url), url);
  if (!note.empty()) window.write_text(Control::kStatusNote, Property::kText, note);
}

}  // namespace forum
