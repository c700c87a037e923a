/*
 * Keeps the window's controls in memory, so the program can run and be checked without a screen.
 * Each control's state starts from the control table and is read and written through its kind,
 * which decides which properties it has. Integer writes are also recorded in order for later
 * inspection. Menu choices are queued before a popup, consumed by it, and run only when
 * deliver_menu_choices is called. Messages, clipboard text, opened addresses and runtime errors
 * are only recorded.
 */
#include "app/fake_window.h"

#include <algorithm>
#include <string>
#include <utility>

#include "app/control_table.h"
#include "text/code_page.h"

namespace {

bool applies(Control control, Property property) {
  return has_property(definition_of(control).kind, property);
}

bool is_list(Control control) { return definition_of(control).kind == ControlKind::kListView; }

}  // namespace

FakeWindow::RuntimeError::RuntimeError(int32_t number)
    : std::runtime_error("runtime error " + std::to_string(number)), number(number) {}

FakeWindow::FakeWindow() {
  for (const ControlDefinition& definition : kControlTable) {
    // operator[] makes the state on first sight; a control listed twice in the table keeps its
    // last definition.
    ControlState& state = controls_[definition.control];
    state.text = gbk_from_utf8(definition.initial_text);
    state.disabled = definition.initially_disabled;
  }
}

// at() throws std::out_of_range for a control the table never defined.
FakeWindow::ControlState& FakeWindow::control(Control control) { return controls_.at(control); }

const FakeWindow::ControlState& FakeWindow::control(Control control) const {
  return controls_.at(control);
}

Text FakeWindow::read_text(Control control, Property property) const {
  // Only kText carries text; any other property, or a control without text, reads as empty.
  if (property != Property::kText || !applies(control, property)) return {};
  return this->control(control).text;
}

void FakeWindow::write_text(Control control, Property property, const Text& value) {
  if (property != Property::kText || !applies(control, property)) return;
  this->control(control).text = value;
}

int32_t FakeWindow::read_integer(Control control, Property property) const {
  if (!applies(control, property)) return 0;
  const ControlState& state = this->control(control);
  switch (property) {
    case Property::kDisabled:
      return state.disabled ? 1 : 0;
    case Property::kPosition:
      return state.position;
    case Property::kSelectedRow:
      return state.selected_row;
    case Property::kText:
      break;
  }
  return 0;
}

void FakeWindow::write_integer(Control control, Property property, int32_t value) {
  if (!applies(control, property)) return;
  // Records the value as written, before clamping or checking, and only for writes the control's
  // kind accepts; the multimap keeps equal keys in insertion order.
  integer_writes_.emplace(control, value);
  ControlState& state = this->control(control);
  switch (property) {
    case Property::kDisabled:
      state.disabled = value != 0;
      break;
    case Property::kPosition:
      // 150 is stored as 100 and -5 as 0.
      state.position = std::clamp(value, 0, 100);
      break;
    case Property::kSelectedRow:
      // A row is kept only if it exists: with 3 rows, 2 is kept and 3 becomes -1.
      state.selected_row = is_cell(control, value, 0) ? value : -1;
      break;
    case Property::kText:
      break;
  }
}

std::vector<int32_t> FakeWindow::integer_writes(Control control) const {
  std::vector<int32_t> values;
  const auto [first, last] = integer_writes_.equal_range(control);
  for (auto it = first; it != last; ++it) values.push_back(it->second);
  return values;
}

// The column count is the size of a default-made Row, the same for every row.
bool FakeWindow::is_cell(Control list, int32_t row, int32_t column) const {
  return is_list(list) && row >= 0 && row < static_cast<int32_t>(rows_.size()) && column >= 0 &&
         column < static_cast<int32_t>(Row().size());
}

void FakeWindow::delete_all_rows(Control list) {
  if (!is_list(list)) return;
  // One row store serves every list control, so clearing it empties them all.
  rows_.clear();
  control(list).selected_row = -1;
}

int32_t FakeWindow::row_count(Control list) const {
  return is_list(list) ? static_cast<int32_t>(rows_.size()) : 0;
}

int32_t FakeWindow::append_row(Control list, const Text& first_cell) {
  if (!is_list(list)) return -1;
  // The given text goes to column 0; the other cells start default.
  rows_.push_back(Row{first_cell});
  // Returns the new row's index: 0 for the first row.
  return static_cast<int32_t>(rows_.size()) - 1;
}

void FakeWindow::set_cell_text(Control list, int32_t row, int32_t column, const Text& text) {
  if (is_cell(list, row, column)) rows_[row][column] = text;
}

Text FakeWindow::cell_text(Control list, int32_t row, int32_t column) const {
  return is_cell(list, row, column) ? rows_[row][column] : Text();
}

void FakeWindow::pop_up_menu(Menu menu) {
  popped_up_menus_.push_back(menu);
  if (queued_choices_.empty()) return;
  // An empty choice stands for a dismissed menu, so it is consumed but nothing is chosen.
  std::optional<MenuItem> choice = queued_choices_.front();
  queued_choices_.pop_front();
  if (choice) chosen_items_.push_back(*choice);
}

void FakeWindow::queue_menu_choice(std::optional<MenuItem> choice) {
  queued_choices_.push_back(choice);
}

void FakeWindow::deliver_menu_choices(WindowEventHandlers& handlers) {
  // The list is emptied before any item runs, so a handler that pops up a menu again adds to the
  // next delivery, not to this loop.
  std::vector<MenuItem> chosen = std::exchange(chosen_items_, {});
  for (MenuItem item : chosen) run_menu_item(handlers, item);
}

void FakeWindow::show_message(const Text& text) { messages_.push_back(text); }

void FakeWindow::set_clipboard_text(const Text& text) { clipboard_text_ = text; }

void FakeWindow::open_url(const Text& url) { opened_urls_.push_back(url); }

void FakeWindow::raise_runtime_error(int32_t number) {
  // The number is recorded before the throw, so it is still seen when a caller catches the error.
  runtime_errors_.push_back(number);
  throw RuntimeError(number);
}
