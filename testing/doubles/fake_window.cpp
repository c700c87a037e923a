/*
 * Stands in for the window a handler drives. The constructor seeds each control's state in
 * controls_ from kControlTable. The list's rows live in rows_ as UTF-16 cells, converted from and
 * back to GBK text at the edges. Writes a test checks later are logged (integer writes per
 * control, opened URLs, messages, runtime error numbers), and queries answer from the stored
 * state. A menu popup takes one queued choice and only stages the chosen item;
 * deliver_menu_choices runs it later, so a test calls that after the handler that popped the menu
 * up has returned.
 */
#include "testing/doubles/fake_window.h"

#include <algorithm>
#include <string>
#include <utility>

#include "text/code_page.h"
#include "text/text_primitives.h"
#include "window/control_table.h"

namespace test_support {

using text::decode_to_utf16;
using text::encode_from_utf16;
using text::gbk_from_utf8;
using text::kGbkCodePage;
using text::lower_case_text;
using text::Text;
using window::Control;
using window::ControlDefinition;
using window::ControlKind;
using window::definition_of;
using window::has_property;
using window::kControlTable;
using window::Menu;
using window::MenuItem;
using window::Property;
using window::run_menu_item;
using window::WindowEventHandlers;

namespace {

// True when the control's kind, as its table entry gives it, supports the property. The property
// reads and writes below check this first, so an unsupported pair reads as empty or 0 and a write
// to it is dropped.
bool applies(Control control, Property property) {
  return has_property(definition_of(control).kind, property);
}

// Any list-view control counts, and all of them share the one rows_ store.
bool is_list(Control control) { return definition_of(control).kind == ControlKind::kListView; }

}  // namespace

// The number goes both into what() and into the field a test compares.
FakeWindow::RuntimeError::RuntimeError(int32_t number)
    : std::runtime_error("runtime error " + std::to_string(number)), number(number) {}

FakeWindow::FakeWindow() {
  // Every control in the table gets an entry here. control() uses map::at, so it throws
  // std::out_of_range for a control that is not in the table.
  for (const ControlDefinition& definition : kControlTable) {
    ControlState& state = controls_[definition.control];
    // Initial texts are given in UTF-8 and stored as GBK, the encoding the handlers read and
    // write.
    state.text = gbk_from_utf8(definition.initial_text);
    state.disabled = definition.initially_disabled;
  }
}

FakeWindow::ControlState& FakeWindow::control(Control control) { return controls_.at(control); }

const FakeWindow::ControlState& FakeWindow::control(Control control) const {
  return controls_.at(control);
}

Text FakeWindow::read_text(Control control, Property property) const {
  // Only the text property holds text; asking for it on a control whose kind lacks it gives an
  // empty text.
  if (property != Property::kText || !applies(control, property)) return {};
  return this->control(control).text;
}

void FakeWindow::write_text(Control control, Property property, const Text& value) {
  if (property != Property::kText || !applies(control, property)) return;
  this->control(control).text = value;
}

// kText has no integer value and falls through to 0, as does any property the control's kind
// lacks.
int32_t FakeWindow::read_integer(Control control, Property property) const {
  if (!applies(control, property)) return 0;
  const ControlState& state = this->control(control);
  switch (property) {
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
  // Logged before the switch, so a value is recorded even when it is clamped or rejected below;
  // e.g. writing 150 to a position records 150 but stores 100.
  integer_writes_.emplace(control, value);
  ControlState& state = this->control(control);
  switch (property) {
    case Property::kPosition:
      state.position = std::clamp(value, 0, 100);
      break;
    case Property::kSelectedRow:
      // A row outside the list (any row, when the list is empty) stores -1, meaning no selection.
      // Either way the extra selection is dropped, so the written row ends up selected alone, or
      // nothing is.
      state.selected_row = is_cell(control, value, 0) ? value : -1;
      state.also_selected.clear();
      break;
    case Property::kText:
      break;
  }
}

// Returns the control's logged values in the order they were written, since a multimap keeps equal
// keys in insertion order.
std::vector<int32_t> FakeWindow::integer_writes(Control control) const {
  std::vector<int32_t> values;
  const auto [first, last] = integer_writes_.equal_range(control);
  for (auto it = first; it != last; ++it) values.push_back(it->second);
  return values;
}

// The column is checked against the number of cells a shown row holds (kListColumns' size) and the
// row against the current row count, so -1 and past-the-end indices are rejected.
bool FakeWindow::is_cell(Control list, int32_t row, int32_t column) const {
  return is_list(list) && row >= 0 && row < static_cast<int32_t>(rows_.size()) && column >= 0 &&
         column < static_cast<int32_t>(ShownRow().cells.size());
}

// Clears the selection too, so reading the selected row afterwards gives -1 rather than an index
// into rows that are gone.
void FakeWindow::delete_all_rows(Control list) {
  if (!is_list(list)) return;
  rows_.clear();
  control(list).selected_row = -1;
  control(list).also_selected.clear();
}

int32_t FakeWindow::row_count(Control list) const {
  return is_list(list) ? static_cast<int32_t>(rows_.size()) : 0;
}

// Cells hold what the screen shows, as the real list does, so a text goes through UTF-16 on
// its way in and back.
int32_t FakeWindow::append_row(Control list, const Text& first_cell) {
  // Returns -1 for a control that is not a list; otherwise the new row's index, e.g. 0 for the
  // first row. The row's other cells start empty.
  if (!is_list(list)) return -1;
  rows_.emplace_back().cells[0].text = decode_to_utf16(first_cell, kGbkCodePage);
  return static_cast<int32_t>(rows_.size()) - 1;
}

void FakeWindow::set_cell_text(Control list, int32_t row, int32_t column, const Text& text) {
  if (is_cell(list, row, column)) {
    // A cell outside the list is ignored without any error.
    rows_[row].cells[column].text = decode_to_utf16(text, kGbkCodePage);
  }
}

// Stores the UTF-16 text and tooltip as given, with no code-page conversion; shown_cell and
// cell_tooltip return them unchanged.
void FakeWindow::set_cell_display_text(Control list, int32_t row, int32_t column,
                                       const std::u16string& text, const std::u16string& tooltip) {
  if (!is_cell(list, row, column)) return;
  rows_[row].cells[column].text = text;
  rows_[row].cells[column].tooltip = tooltip;
}

Text FakeWindow::cell_text(Control list, int32_t row, int32_t column) const {
  // Reads the cell through the same GBK code page the writers use; an invalid cell gives an empty
  // text.
  return is_cell(list, row, column) ? encode_from_utf16(rows_[row].cells[column].text, kGbkCodePage)
                                    : Text();
}

void FakeWindow::set_cell_sort_key(Control list, int32_t row, int32_t column, const Text& key) {
  if (is_cell(list, row, column)) rows_[row].cells[column].sort_key = key;
}

// Merges the main selection with also_selected, drops rows no longer in the list, then sorts and
// removes duplicates. E.g. selected_row 2 with also_selected {0, 2, 7} in a three-row list gives
// {2, 0, 2}, sorted to {0, 2, 2}, then {0, 2}.
std::vector<int32_t> FakeWindow::selected_rows(Control list) const {
  if (!is_list(list)) return {};
  const ControlState& state = control(list);
  std::vector<int32_t> rows;
  if (is_cell(list, state.selected_row, 0)) rows.push_back(state.selected_row);
  for (const int32_t row : state.also_selected) {
    if (is_cell(list, row, 0)) rows.push_back(row);
  }
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  return rows;
}

void FakeWindow::show_row_visited(Control list, int32_t row) {
  // Marks the row only; remember_visited_thread is the separate record kept by thread id.
  if (is_cell(list, row, 0)) rows_[row].visited = true;
}

bool FakeWindow::is_thread_visited(const Text& thread_id) const {
  return std::find(visited_threads_.begin(), visited_threads_.end(), thread_id) !=
         visited_threads_.end();
}

void FakeWindow::remember_visited_thread(const Text& thread_id) {
  // Appends even an id that is already there, so visited_threads() shows every call.
  visited_threads_.push_back(thread_id);
}

void FakeWindow::remember_search_keyword(const Text& keyword) {
  remembered_keywords_.push_back(keyword);
}

Text FakeWindow::sort_key(int32_t row, int32_t column) const {
  // The test-side readers check cells against kThreadList, so they see rows_ only while that
  // control is of list-view kind.
  return is_cell(Control::kThreadList, row, column) ? rows_[row].cells[column].sort_key : Text();
}

bool FakeWindow::is_row_visited(int32_t row) const {
  return is_cell(Control::kThreadList, row, 0) && rows_[row].visited;
}

// Copies only the first Row::size() (four) columns of each row, converted to GBK.
std::vector<FakeWindow::Row> FakeWindow::rows() const {
  std::vector<Row> rows(rows_.size());
  for (size_t row = 0; row < rows_.size(); ++row) {
    for (size_t column = 0; column < rows[row].size(); ++column) {
      rows[row][column] = encode_from_utf16(rows_[row].cells[column].text, kGbkCodePage);
    }
  }
  return rows;
}

std::u16string FakeWindow::shown_cell(int32_t row, int32_t column) const {
  return is_cell(Control::kThreadList, row, column) ? rows_[row].cells[column].text
                                                    : std::u16string();
}

std::u16string FakeWindow::cell_tooltip(int32_t row, int32_t column) const {
  return is_cell(Control::kThreadList, row, column) ? rows_[row].cells[column].tooltip
                                                    : std::u16string();
}

// Every popup is logged and takes at most one queued choice. That choice is staged only if it
// names an item and the items are enabled, so a queued nullopt or a greyed-out popup uses it up
// without staging anything.
void FakeWindow::pop_up_menu(Menu menu, bool items_enabled) {
  popped_up_menus_.push_back(menu);
  last_menu_items_enabled_ = items_enabled;
  if (queued_choices_.empty()) return;
  std::optional<MenuItem> choice = queued_choices_.front();
  queued_choices_.pop_front();
  if (choice && items_enabled) chosen_items_.push_back(*choice);
}

void FakeWindow::queue_menu_choice(std::optional<MenuItem> choice) {
  queued_choices_.push_back(choice);
}

void FakeWindow::deliver_menu_choices(WindowEventHandlers& handlers) {
  // Swaps the staged items out before running them, so an item whose handler pops up another menu
  // stages its choice for the next delivery instead of changing this loop's vector.
  std::vector<MenuItem> chosen = std::exchange(chosen_items_, {});
  for (MenuItem item : chosen) run_menu_item(handlers, item);
}

void FakeWindow::show_message(const Text& text) { messages_.push_back(text); }

void FakeWindow::set_clipboard_text(const Text& text) { clipboard_text_ = text; }

// As the real window, it hands over web addresses only, so a handler that sends it anything else
// learns so.
bool FakeWindow::open_url(const Text& url) {
  // Logged before the checks, so opened_urls() shows refused addresses too.
  opened_urls_.push_back(url);
  const size_t colon = url.find(':');
  const Text scheme = colon == Text::npos ? Text() : lower_case_text(url.substr(0, colon));
  // With set_browser_starts(false), every URL is refused, even http and https ones.
  return browser_starts_ && (scheme == "http" || scheme == "https");
}

void FakeWindow::raise_runtime_error(int32_t number) {
  // Recorded before the throw, so runtime_errors() keeps the number after the exception unwinds
  // the handler.
  runtime_errors_.push_back(number);
  throw RuntimeError(number);
}

// The stored flag is the inverse of enabled, so a default ControlState is enabled.
bool FakeWindow::is_enabled(Control control) const { return !this->control(control).disabled; }

void FakeWindow::set_enabled(Control control, bool enabled) {
  this->control(control).disabled = !enabled;
}

}  // namespace test_support
