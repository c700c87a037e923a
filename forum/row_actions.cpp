#include "forum/row_actions.h"

#include "app/window_event_handlers.h"
#include "text/code_page.h"
#include "text/text_primitives.h"

namespace {

constexpr int32_t kUrlColumn = 2;

Text selected_url(WindowServices& window) {
  const int32_t row = window.read_integer(Control::超级列表框1, Property::kSelectedRow);
  return window.cell_text(Control::超级列表框1, row, kUrlColumn);
}

bool is_web_address(const Text& url) {
  const Text scheme = lower_case_text(left_part(url, 8));
  return scheme.starts_with("http://") || scheme.starts_with("https://");
}

}  // namespace

void show_row_menu(ForumContext& forum) { forum.window.pop_up_menu(Menu::操作); }

void open_selected_url(ForumContext& forum) { open_url(forum.window, selected_url(forum.window)); }

void copy_selected_url(ForumContext& forum) {
  static const Text copied = gbk_from_utf8("完成复制");
  forum.window.set_clipboard_text(selected_url(forum.window));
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
  if (is_web_address(url)) window.open_url(url);
}
