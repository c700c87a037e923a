/*
 * Carries the main window's remembered state between a ProgramMemory and the window's controls:
 * recall_window puts the stored geometry, list columns and keyword text into the window,
 * keep_window reads them back, and offer_keywords fills the keyword box's completions.
 */
#include "app/window_memory.h"

#include <QCompleter>
#include <QLineEdit>
#include <QStringListModel>

#include "app/report_list.h"

namespace app {

using window::Control;

namespace {

QLineEdit& keyword_box(const MainWindow& window) {
  return *static_cast<QLineEdit*>(window.control(Control::kSearchKeywordBox));
}

}  // namespace

void recall_window(MainWindow& window, const ProgramMemory& memory) {
  window.set_remembered_geometry(memory.window_geometry);
  if (!memory.list_columns.isEmpty()) {
    // An empty column store is never passed on, and the result of restore_columns is ignored.
    static_cast<void>(
        window.report_list(Control::kThreadList)->restore_columns(memory.list_columns));
  }
  keyword_box(window).setText(memory.last_keyword);
  offer_keywords(window, memory.keywords);
}

void keep_window(const MainWindow& window, ProgramMemory& memory) {
  memory.window_geometry = window.saveGeometry();
  memory.list_columns = window.report_list(Control::kThreadList)->saved_columns();
  memory.last_keyword = keyword_box(window).text();
}

// Completions match anywhere in a keyword, letters in either case, as a search does.
void offer_keywords(MainWindow& window, const QStringList& keywords) {
  QLineEdit& box = keyword_box(window);
  // The completer and its model are made on the first call only, both owned by the box, so later
  // calls just replace the string list; the cast below relies on that model.
  if (box.completer() == nullptr) {
    auto* completer = new QCompleter(new QStringListModel(&box), &box);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setFilterMode(Qt::MatchContains);
    box.setCompleter(completer);
  }
  static_cast<QStringListModel*>(box.completer()->model())->setStringList(keywords);
}

}  // namespace app
