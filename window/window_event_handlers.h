#pragma once

#include <cstdint>

#include "window/control.h"
#include "window/key_codes.h"

namespace window {

// What the main window runs for its events. Each handler runs to its end before the window
// handles its next event. A key handler gets the key's code and the modifier state as
// window/key_codes.h defines them.
class WindowEventHandlers {
 public:
  virtual ~WindowEventHandlers() = default;

  // The window and all its controls exist; the window is shown once this returns.
  virtual void show_board_page_count() = 0;
  virtual void load_listing_page() = 0;      // 按钮1 "跳转到" clicked
  virtual void previous_listing_page() = 0;  // 按钮2 "上一页" clicked
  virtual void next_listing_page() = 0;      // 按钮3 "下一页" clicked
  virtual void listing_page_key_down(int32_t key_code, int32_t modifiers) = 0;  // in 编辑框1
  virtual void run_title_search() = 0;      // 按钮4 "搜索" clicked
  virtual void next_search_page() = 0;      // 按钮5 "下一页" clicked
  virtual void previous_search_page() = 0;  // 按钮6 "上一页" clicked
  virtual void search_page_key_down(int32_t key_code, int32_t modifiers) = 0;  // in 编辑框3
  virtual void keyword_key_down(int32_t key_code, int32_t modifiers) = 0;      // in 编辑框2
  virtual void show_row_menu() = 0;  // right click anywhere in 超级列表框1
  virtual void open_selected_url() = 0;  // double click in 超级列表框1, or "跳转到网址" chosen
  virtual void copy_selected_url() = 0;              // "复制网址" chosen
  virtual void copy_selected_titles_and_urls() = 0;  // "复制标题和网址" chosen
  // In 超级列表框1; a menu its handler pops up goes to the selected row, not to the pointer.
  virtual void list_key_down(int32_t key_code, int32_t modifiers) = 0;
};

// Whether the key handler of control acts on a key: Enter in the page and keyword boxes; Enter,
// the Menu key, Shift+F10 and Ctrl+C in the list. Another key, pressed while a page loads,
// leaves the load alone: it is typing, not an action.
constexpr bool acts_on_key(Control control, int32_t key_code, int32_t modifiers) {
  if (key_code == kEnterKeyCode) return true;
  if (control != Control::kThreadList) return false;
  return key_code == kMenuKeyCode || (key_code == kF10KeyCode && modifiers == kShiftModifier) ||
         (key_code == kCKeyCode && modifiers == kCtrlModifier);
}

// Runs the handler of an item chosen in the row menu.
inline void run_menu_item(WindowEventHandlers& handlers, MenuItem item) {
  switch (item) {
    case MenuItem::kOpenUrl:
      handlers.open_selected_url();
      break;
    case MenuItem::kCopyUrl:
      handlers.copy_selected_url();
      break;
    case MenuItem::kCopyTitleAndUrl:
      handlers.copy_selected_titles_and_urls();
      break;
  }
}

}  // namespace window
