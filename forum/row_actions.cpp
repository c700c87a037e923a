#include "forum/row_actions.h"

#include "text/code_page.h"
#include "text/text_primitives.h"
#include "window/window_event_handlers.h"

namespace forum {

using text::gbk_from_utf8;
using text::join_texts;
using text::left_part;
using text::lower_case_text;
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

constexpr int32_t kUrlColumn = 2;

// Browsers take addresses of about two million characters, but a command line takes no
// argument beyond 128 KiB; a thread's address is well under a hundred characters.
constexpr size_t kLongestOpenedUrl = 32 * 1024;

int32_t selected_row(const WindowServices& window) {
  return window.read_integer(Control::kThreadList, Property::kSelectedRow);
}

// The selected row's address; empty when no row is selected.
Text selected_url(const WindowServices& window) {
  return window.cell_text(Control::kThreadList, selected_row(window), kUrlColumn);
}

bool is_web_address(const Text& url) {
  const Text scheme = lower_case_text(left_part(url, 8));
  return scheme.starts_with("http://") || scheme.starts_with("https://");
}

}  // namespace

// Without a row (an empty list, a click below the last row) the menu's items lead nowhere, so
// they are greyed out.
void show_row_menu(ForumContext& forum) {
  forum.window.pop_up_menu(Menu::kRowMenu, selected_row(forum.window) >= 0);
}

void open_selected_url(ForumContext& forum) { open_url(forum.window, selected_url(forum.window)); }

// Nothing to copy leaves the clipboard as it was and says nothing.
void copy_selected_url(ForumContext& forum) {
  static const Text copied = gbk_from_utf8("完成复制");
  const Text url = selected_url(forum.window);
  if (url.empty()) return;
  forum.window.set_clipboard_text(url);
  forum.window.show_message(copied);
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

void open_url(WindowServices& window, const Text& url) {
  static const Text not_web = gbk_from_utf8("无法打开：该行的网址不是网页地址");
  static const Text too_long = gbk_from_utf8("无法打开：该行的网址过长");
  static const Text no_browser = gbk_from_utf8("无法打开浏览器：");
  static const Text opened = gbk_from_utf8("已交给浏览器：");
  if (url.empty()) return;
  Text note;
  if (!is_web_address(url)) {
    note = not_web;
  } else if (url.size() > kLongestOpenedUrl) {
    note = too_long;
  } else {
    // Said either way, so a note of an earlier failure never stays behind a success.
    note = join_texts(window.open_url(url) ? opened : no_browser, url);
  }
  window.write_text(Control::kStatusNote, Property::kText, note);
}

}  // namespace forum
