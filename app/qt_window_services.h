/*
 * Implements window::WindowServices over the main window and the program's memory. Both are held
 * by reference, so they must outlive the services, which ProgramParts::end ensures by ending the
 * services before the window. Control and list calls go through the window's control and
 * report_list. Visited threads and search keywords change only the in-memory ProgramMemory until
 * it is written out.
 */
#pragma once

#include <QElapsedTimer>

#include "app/main_window.h"
#include "app/program_memory.h"
#include "window/window_services.h"

// The window services over the real main window, the system clipboard, Qt's message boxes,
// the desktop's URL handlers and the program's memory between runs.
class QProgressBar;

namespace app {

class QtWindowServices final : public window::WindowServices {
 public:
  // Keeps references only: no window or memory is copied or owned.
  QtWindowServices(MainWindow& window, ProgramMemory& memory) : window_(window), memory_(memory) {}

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
  void show_download_progress(uint64_t received, std::optional<uint64_t> expected) override;
  // Lets the handlers hand control back to the window while they wait.
  bool wait_a_moment() override { return window_.wait_a_moment(); }
  // Hands the number to text::raise_runtime_error and does not return.
  [[noreturn]] void raise_runtime_error(int32_t number) override;

 private:
  // Clamps the value to the bar's range and repaints at once at most every 100 ms, timed by
  // progress_repainted_.
  void set_progress(QProgressBar& bar, int32_t value);

  MainWindow& window_;
  ProgramMemory& memory_;
  // When the progress bar was last repainted at once; invalid before the first time.
  QElapsedTimer progress_repainted_;
};

}  // namespace app
