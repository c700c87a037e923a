#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "text/text.h"
#include "window/control.h"
#include "window/control_table.h"
#include "window/window_event_handlers.h"
#include "window/window_services.h"

namespace test_support {

// A window for tests of the handlers: it records what they do to the controls, the list, the
// clipboard, message boxes and the browser, and plays back menu choices a test has queued.
// Its controls start as the main window opens them (the listing page box reads "1", the
// listing's previous-page button is disabled...).
class FakeWindow final : public window::WindowServices {
 public:
  struct ControlState {
    text::Text text;
    bool disabled = false;
    int32_t position = 0;
    int32_t selected_row = -1;
    // Rows selected besides selected_row, as Shift and Ctrl select them in the real list.
    std::vector<int32_t> also_selected;
  };
  using Row = std::array<text::Text, 4>;

  // What raise_runtime_error throws, after recording the number, so that a test can see the
  // handler stop where the real window would have ended the process.
  struct RuntimeError : std::runtime_error {
    explicit RuntimeError(int32_t number);
    int32_t number;
  };

  FakeWindow();

  text::Text read_text(window::Control control, window::Property property) const override;
  void write_text(window::Control control, window::Property property,
                  const text::Text& value) override;
  int32_t read_integer(window::Control control, window::Property property) const override;
  void write_integer(window::Control control, window::Property property, int32_t value) override;
  bool is_enabled(window::Control control) const override;
  void set_enabled(window::Control control, bool enabled) override;
  void delete_all_rows(window::Control list) override;
  int32_t row_count(window::Control list) const override;
  int32_t append_row(window::Control list, const text::Text& first_cell) override;
  void set_cell_text(window::Control list, int32_t row, int32_t column,
                     const text::Text& text) override;
  void set_cell_display_text(window::Control list, int32_t row, int32_t column,
                             const std::u16string& text, const std::u16string& tooltip) override;
  text::Text cell_text(window::Control list, int32_t row, int32_t column) const override;
  void set_cell_sort_key(window::Control list, int32_t row, int32_t column,
                         const text::Text& key) override;
  std::vector<int32_t> selected_rows(window::Control list) const override;
  void show_row_visited(window::Control list, int32_t row) override;
  bool is_thread_visited(const text::Text& thread_id) const override;
  void remember_visited_thread(const text::Text& thread_id) override;
  void remember_search_keyword(const text::Text& keyword) override;
  void pop_up_menu(window::Menu menu, bool items_enabled) override;
  void show_message(const text::Text& text) override;
  void set_clipboard_text(const text::Text& text) override;
  bool open_url(const text::Text& url) override;
  // A fake has nothing to paint and no input to drop.
  // The handlers never read a download's progress back; the fake shows nothing of it.
  void show_download_progress(uint64_t /*received*/,
                              std::optional<uint64_t> /*expected*/) override {}
  bool wait_a_moment() override { return true; }
  [[noreturn]] void raise_runtime_error(int32_t number) override;

  // The state of a control, to look at or to set up before a handler runs.
  ControlState& control(window::Control control);
  const ControlState& control(window::Control control) const;

  // The item the next popup chooses; nullopt closes it without a choice, as do a popup with
  // nothing queued and one whose items are greyed out.
  void queue_menu_choice(std::optional<window::MenuItem> choice);
  // Runs, in order, the handlers of the items chosen since the last call. The real window does
  // this once the handler that popped the menu up has returned; a test calls it at that point.
  void deliver_menu_choices(window::WindowEventHandlers& handlers);

  // The rows as the handlers read them back, in GBK: the first four columns, which every list
  // has held; cell_text reads the others.
  std::vector<Row> rows() const;
  text::Text sort_key(int32_t row, int32_t column) const;
  bool is_row_visited(int32_t row) const;
  // The threads remembered as visited, in the order they were remembered, and the keywords.
  std::vector<text::Text>& visited_threads() { return visited_threads_; }
  const std::vector<text::Text>& remembered_keywords() const { return remembered_keywords_; }
  // A cell as it shows on screen, and its tooltip.
  std::u16string shown_cell(int32_t row, int32_t column) const;
  std::u16string cell_tooltip(int32_t row, int32_t column) const;
  const std::vector<window::Menu>& popped_up_menus() const { return popped_up_menus_; }
  // Whether the items of the last menu popped up could be chosen.
  bool last_menu_items_enabled() const { return last_menu_items_enabled_; }
  const std::vector<text::Text>& messages() const { return messages_; }
  const text::Text& clipboard_text() const { return clipboard_text_; }
  // Every URL handed to open_url, including those the real window would not open.
  const std::vector<text::Text>& opened_urls() const { return opened_urls_; }
  // Whether open_url finds a browser to start; it does unless told otherwise.
  void set_browser_starts(bool starts) { browser_starts_ = starts; }
  const std::vector<int32_t>& runtime_errors() const { return runtime_errors_; }
  // Every value written to an integer property of the control, in order, e.g. each position
  // the progress bar was moved to.
  std::vector<int32_t> integer_writes(window::Control control) const;

 private:
  bool is_cell(window::Control list, int32_t row, int32_t column) const;

  struct Cell {
    std::u16string text;
    std::u16string tooltip;
    text::Text sort_key;
  };
  struct ShownRow {
    std::array<Cell, window::kListColumns.size()> cells;
    bool visited = false;
  };

  std::map<window::Control, ControlState> controls_;
  std::vector<ShownRow> rows_;
  std::deque<std::optional<window::MenuItem>> queued_choices_;
  std::vector<window::MenuItem> chosen_items_;
  std::vector<window::Menu> popped_up_menus_;
  bool last_menu_items_enabled_ = false;
  std::vector<text::Text> messages_;
  text::Text clipboard_text_;
  bool browser_starts_ = true;
  std::vector<text::Text> opened_urls_;
  std::vector<int32_t> runtime_errors_;
  std::vector<text::Text> visited_threads_;
  std::vector<text::Text> remembered_keywords_;
  std::multimap<window::Control, int32_t> integer_writes_;
};

}  // namespace test_support
