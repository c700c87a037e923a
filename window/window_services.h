#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "text/text.h"
#include "window/control.h"

namespace window {

// The one way the handlers reach the window, the clipboard, message boxes and the browser.
// Every text::Text crossing it, either way, is GBK; the window shows it decoded and reads back
// what it shows encoded again, a character GBK lacks as "?". The one exception is
// set_cell_display_text, which takes UTF-16 (std::u16string) because a page can name
// characters that GBK lacks.
class WindowServices {
 public:
  virtual ~WindowServices() = default;

  // Property::kText of a control, empty for a control without text. Writing to a control
  // without text, or with another property, does nothing; reading another property gives "".
  virtual text::Text read_text(Control control, Property property) const = 0;
  virtual void write_text(Control control, Property property, const text::Text& value) = 0;
  // kPosition and kSelectedRow; 0 for a property the control lacks, whose writes do nothing.
  // Writing kSelectedRow selects that row alone; outside the rows it clears the selection.
  virtual int32_t read_integer(Control control, Property property) const = 0;
  virtual void write_integer(Control control, Property property, int32_t value) = 0;
  // Whether the control takes input; every control can be disabled.
  virtual bool is_enabled(Control control) const = 0;
  virtual void set_enabled(Control control, bool enabled) = 0;

  // The list view's rows and cells, counted from 0. Writing a cell that does not exist does
  // nothing; reading one gives "". Deleting the rows also clears the selection.
  virtual void delete_all_rows(Control list) = 0;
  virtual int32_t row_count(Control list) const = 0;
  // Appends a row holding first_cell in column 0 and returns its index; -1 when list is not the
  // list view.
  virtual int32_t append_row(Control list, const text::Text& first_cell) = 0;
  virtual void set_cell_text(Control list, int32_t row, int32_t column, const text::Text& text) = 0;
  // Writes a cell that shows text as it stands, with tooltip shown over it (none when empty);
  // both are UTF-16. Reading the cell back with cell_text gives its text in GBK, as for any
  // other cell.
  virtual void set_cell_display_text(Control list, int32_t row, int32_t column,
                                     const std::u16string& text, const std::u16string& tooltip) = 0;
  virtual text::Text cell_text(Control list, int32_t row, int32_t column) const = 0;
  // What a cell sorts by when its column is sorted, in place of its text: e.g. a time the page
  // shows as "3 天前". Texts of digits alone sort as numbers.
  virtual void set_cell_sort_key(Control list, int32_t row, int32_t column,
                                 const text::Text& key) = 0;
  // The selected rows in ascending order; empty when none.
  virtual std::vector<int32_t> selected_rows(Control list) const = 0;
  // Shows the row in the visited style, as a browser shows a visited link.
  virtual void show_row_visited(Control list, int32_t row) = 0;

  // What the program remembers between runs. Whether the thread numbered thread_id (digits)
  // was opened from the program, in this run or an earlier one, and remembering that it was.
  virtual bool is_thread_visited(const text::Text& thread_id) const = 0;
  virtual void remember_visited_thread(const text::Text& thread_id) = 0;
  // A keyword searched for: the keyword box offers it as a completion from now on.
  virtual void remember_search_keyword(const text::Text& keyword) = 0;

  // Pops the menu up 3 pixels right of and below the mouse pointer, its items greyed out unless
  // items_enabled. The handler of the item chosen runs after the handler that called this has
  // returned.
  virtual void pop_up_menu(Menu menu, bool items_enabled) = 0;
  // Shows text in a box captioned "信息：" with an OK button and returns when it is closed.
  virtual void show_message(const text::Text& text) = 0;
  // Replaces the clipboard's contents with text; a failure passes silently.
  virtual void set_clipboard_text(const text::Text& text) = 0;
  // Hands an http or https URL to the user's default browser. False when no browser could be
  // started for it, and for anything but an http or https URL, which is never handed over.
  [[nodiscard]] virtual bool open_url(const text::Text& url) = 0;
  // While a page downloads: the progress bar shows received bytes against expected ones, or
  // moves as a busy bar while the length is unknown. Writing its position ends that.
  virtual void show_download_progress(uint64_t received, std::optional<uint64_t> expected) = 0;
  // Called while a handler waits on the network: the window keeps painting and shows the busy
  // cursor, while the user input that comes in meanwhile is dropped and a request to close the
  // window waits for the handler's end. False once the user has asked to cancel the load (Esc,
  // the "取消" button, closing the window), until the handler ends: stop waiting then.
  [[nodiscard]] virtual bool wait_a_moment() = 0;
  // Shows the runtime error's box and ends the process with status 255.
  // Kept for the general interface; the program does not call it.
  [[noreturn]] virtual void raise_runtime_error(int32_t number) = 0;
};

}  // namespace window
