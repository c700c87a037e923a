#pragma once

#include <QElapsedTimer>

#include "app/main_window.h"
#include "window/window_services.h"

// The window services over the real main window, the system clipboard, Qt's message boxes and
// the desktop's URL handlers.
class QProgressBar;

class QtWindowServices final : public WindowServices {
 public:
  explicit QtWindowServices(MainWindow& window) : window_(window) {}

  Text read_text(Control control, Property property) const override;
  void write_text(Control control, Property property, const Text& value) override;
  int32_t read_integer(Control control, Property property) const override;
  void write_integer(Control control, Property property, int32_t value) override;
  bool is_enabled(Control control) const override;
  void set_enabled(Control control, bool enabled) override;
  void delete_all_rows(Control list) override;
  int32_t row_count(Control list) const override;
  int32_t append_row(Control list, const Text& first_cell) override;
  void set_cell_text(Control list, int32_t row, int32_t column, const Text& text) override;
  void set_cell_display_text(Control list, int32_t row, int32_t column, const std::u16string& text,
                             const std::u16string& tooltip) override;
  Text cell_text(Control list, int32_t row, int32_t column) const override;
  void pop_up_menu(Menu menu, bool items_enabled) override;
  void show_message(const Text& text) override;
  void set_clipboard_text(const Text& text) override;
  void open_url(const Text& url) override;
  bool wait_a_moment() override { return window_.wait_a_moment(); }
  [[noreturn]] void raise_runtime_error(int32_t number) override;

 private:
  void set_progress(QProgressBar& bar, int32_t value);

  MainWindow& window_;
  // When the progress bar was last repainted at once; invalid before the first time.
  QElapsedTimer progress_repainted_;
};
