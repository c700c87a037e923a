#include "app/qt_window_services.h"

#include <QClipboard>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QUrl>
#include <algorithm>

#include "app/browser_opener.h"
#include "app/qt_text.h"
#include "app/report_list.h"
#include "app/window_memory.h"
#include "text/runtime_error.h"
#include "window/control_table.h"

namespace app {

using text::Text;
using window::Control;
using window::definition_of;
using window::Menu;
using window::Property;

namespace {

QString text_of(const QWidget* widget) {
  if (const auto* edit = qobject_cast<const QLineEdit*>(widget)) return edit->text();
  if (const auto* label = qobject_cast<const QLabel*>(widget)) return label->text();
  if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) return button->text();
  if (const auto* group = qobject_cast<const QGroupBox*>(widget)) return group->title();
  return {};
}

void set_text_of(QWidget* widget, const QString& text) {
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) edit->setText(text);
  if (auto* label = qobject_cast<QLabel*>(widget)) label->setText(text);
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) button->setText(text);
  if (auto* group = qobject_cast<QGroupBox*>(widget)) group->setTitle(text);
}

}  // namespace

Text QtWindowServices::read_text(Control control, Property property) const {
  if (property != Property::kText) return {};
  return text_from_qstring(text_of(window_.control(control)));
}

void QtWindowServices::write_text(Control control, Property property, const Text& value) {
  if (property != Property::kText) return;
  QWidget* widget = window_.control(control);
  const QString text = qstring_from_text(value);
  set_text_of(widget, text);
  // A screen reader announces a label by its accessible name instead of its text, so a label
  // the handlers write carries its text in the name, e.g. "主页总页数 37".
  if (qobject_cast<QLabel*>(widget)) {
    const QString name = qstring_from_utf8(definition_of(control).accessible_name);
    widget->setAccessibleName(text.isEmpty() ? name : name + ' ' + text);
  }
  // A note or caption longer than the window is wide shows whole over the label.
  if (control == Control::kStatusNote || control == Control::kListCaption) {
    widget->setToolTip(plain_text_tooltip(text));
  }
}

int32_t QtWindowServices::read_integer(Control control, Property property) const {
  const QWidget* widget = window_.control(control);
  switch (property) {
    case Property::kPosition: {
      const auto* bar = qobject_cast<const QProgressBar*>(widget);
      return bar == nullptr ? 0 : bar->value();
    }
    case Property::kSelectedRow: {
      const ReportList* list = window_.report_list(control);
      return list == nullptr ? 0 : list->selected_row();
    }
    case Property::kText:
      break;
  }
  return 0;
}

void QtWindowServices::write_integer(Control control, Property property, int32_t value) {
  QWidget* widget = window_.control(control);
  switch (property) {
    case Property::kPosition:
      if (auto* bar = qobject_cast<QProgressBar*>(widget)) {
        bar->setRange(0, 100);  // a busy bar while a download's length was unknown
        set_progress(*bar, value);
      }
      break;
    case Property::kSelectedRow:
      if (ReportList* list = window_.report_list(control)) list->select_row(value);
      break;
    case Property::kText:
      break;
  }
}

void QtWindowServices::show_download_progress(uint64_t received, std::optional<uint64_t> expected) {
  auto* bar = qobject_cast<QProgressBar*>(window_.control(Control::kProgressBar));
  if (!expected || *expected == 0) {
    bar->setRange(0, 0);
    return;
  }
  bar->setRange(0, 100);
  set_progress(*bar,
               static_cast<int32_t>(std::min<uint64_t>(received, *expected) * 100 / *expected));
}

bool QtWindowServices::is_enabled(Control control) const {
  // A control of a disabled group box is greyed out too, but keeps its own state.
  const QWidget* widget = window_.control(control);
  return widget->isEnabledTo(widget->parentWidget());
}

void QtWindowServices::set_enabled(Control control, bool enabled) {
  window_.control(control)->setEnabled(enabled);
}

// A progress bar repaints itself at once on every change of a percent, and each such repaint
// flushes the window: about 2 ms, so a 20-row fill spent 40 of its 45 ms repainting the bar.
// While a handler runs the event loop paints nothing else, so the bar is repainted at once
// only when its last immediate repaint is 100 ms old, which keeps a long fill's progress
// moving; other changes are painted with the rest of the window once the handler returns.
void QtWindowServices::set_progress(QProgressBar& bar, int32_t value) {
  constexpr qint64 kRepaintIntervalMs = 100;
  // Qt ignores a value outside the range where the window clamps it.
  const int32_t position = std::clamp(value, bar.minimum(), bar.maximum());
  if (position == bar.value()) return;  // most rows of a long fill leave the percent as it is
  if (progress_repainted_.isValid() && progress_repainted_.elapsed() < kRepaintIntervalMs) {
    bar.setUpdatesEnabled(false);
    bar.setValue(position);
    bar.setUpdatesEnabled(true);  // schedules the repaint
    return;
  }
  bar.setValue(position);
  progress_repainted_.start();
}

void QtWindowServices::delete_all_rows(Control list) {
  if (ReportList* report_list = window_.report_list(list)) report_list->clear_rows();
}

int32_t QtWindowServices::row_count(Control list) const {
  const ReportList* report_list = window_.report_list(list);
  return report_list == nullptr ? 0 : report_list->row_count();
}

int32_t QtWindowServices::append_row(Control list, const Text& first_cell) {
  ReportList* report_list = window_.report_list(list);
  return report_list == nullptr ? -1 : report_list->append_row(qstring_from_text(first_cell));
}

void QtWindowServices::set_cell_text(Control list, int32_t row, int32_t column, const Text& text) {
  if (ReportList* report_list = window_.report_list(list)) {
    report_list->set_cell(row, column, qstring_from_text(text));
  }
}

void QtWindowServices::set_cell_display_text(Control list, int32_t row, int32_t column,
                                             const std::u16string& text,
                                             const std::u16string& tooltip) {
  ReportList* report_list = window_.report_list(list);
  if (report_list == nullptr) return;
  // A title is its own tooltip: one string serves as both, so the list holds each title once.
  const QString shown = QString::fromStdU16String(text);
  report_list->set_cell(row, column, shown,
                        tooltip == text ? shown : QString::fromStdU16String(tooltip));
}

Text QtWindowServices::cell_text(Control list, int32_t row, int32_t column) const {
  const ReportList* report_list = window_.report_list(list);
  return report_list == nullptr ? Text() : text_from_qstring(report_list->cell(row, column));
}

void QtWindowServices::set_cell_sort_key(Control list, int32_t row, int32_t column,
                                         const Text& key) {
  if (ReportList* report_list = window_.report_list(list)) {
    report_list->set_sort_key(row, column, qstring_from_text(key));
  }
}

std::vector<int32_t> QtWindowServices::selected_rows(Control list) const {
  const ReportList* report_list = window_.report_list(list);
  return report_list == nullptr ? std::vector<int32_t>() : report_list->selected_rows();
}

void QtWindowServices::show_row_visited(Control list, int32_t row) {
  if (ReportList* report_list = window_.report_list(list)) report_list->show_visited(row);
}

bool QtWindowServices::is_thread_visited(const Text& thread_id) const {
  return memory_.visited.contains(thread_id);
}

void QtWindowServices::remember_visited_thread(const Text& thread_id) {
  memory_.visited.add(thread_id);
}

void QtWindowServices::remember_search_keyword(const Text& keyword) {
  remember_keyword(memory_, qstring_from_text(keyword));
  offer_keywords(window_, memory_.keywords);
}

void QtWindowServices::pop_up_menu(Menu menu, bool items_enabled) {
  window_.pop_up_menu(menu, items_enabled);
}

void QtWindowServices::show_message(const Text& text) {
  QMessageBox box(QMessageBox::NoIcon, qstring_from_utf8("信息："), qstring_from_text(text),
                  QMessageBox::Ok);
  box.setTextFormat(Qt::PlainText);
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
}

void QtWindowServices::set_clipboard_text(const Text& text) {
  QGuiApplication::clipboard()->setText(qstring_from_text(text));
}

// Only web addresses go to the desktop: a list cell could hold a file path or a command URL.
bool QtWindowServices::open_url(const Text& url) {
  const QUrl address(qstring_from_text(url));
  if (!address.isValid() || (address.scheme() != "http" && address.scheme() != "https")) {
    return false;
  }
  return open_in_browser(address, [this] { return window_.wait_a_moment(); });
}

void QtWindowServices::raise_runtime_error(int32_t number) { text::raise_runtime_error(number); }

}  // namespace app
