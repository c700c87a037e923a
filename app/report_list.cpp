#include "app/report_list.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QResizeEvent>
#include <algorithm>

#include "app/qt_text.h"
#include "window/control_table.h"

namespace app {

using window::kListColumns;
using window::ListColumn;

namespace {

// The whole text of a cell, kept beside the part of it that shows.
constexpr int kWholeTextRole = Qt::UserRole;

QString cut_to(const QString& text, qsizetype longest) {
  if (text.size() <= longest) return text;
  qsizetype end = longest;
  if (text[end - 1].isHighSurrogate()) --end;  // never half a character
  return text.first(end) + QChar(0x2026);
}

}  // namespace

ReportList::ReportList(QWidget* parent) : QTableWidget(0, kListColumns.size(), parent) {
  QStringList headers;
  for (const ListColumn& column : kListColumns) headers << qstring_from_utf8(column.header);
  setHorizontalHeaderLabels(headers);
  for (int column = 0; column < columnCount(); ++column) {
    setColumnWidth(column, kListColumns[column].width);
  }

  QHeaderView* header = horizontalHeader();
  header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  header->setSectionsClickable(true);
  header->setSectionsMovable(true);
  header->setHighlightSections(false);
  header->setStretchLastSection(false);
  setSortingEnabled(false);

  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);

  setShowGrid(true);
  setWordWrap(false);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setTabKeyNavigation(false);
  show_selection(false);
}

int32_t ReportList::selected_row() const {
  const QModelIndexList rows = selectionModel()->selectedRows();
  return rows.isEmpty() ? -1 : rows.first().row();
}

void ReportList::select_row(int32_t row) {
  if (is_cell(row, 0)) {
    selectRow(row);
  } else {
    clearSelection();
  }
}

int32_t ReportList::append_row(const QString& first_cell) {
  const int row = rowCount();
  insertRow(row);
  set_cell(row, 0, first_cell);
  return row;
}

QString ReportList::cell(int32_t row, int32_t column) const {
  const QTableWidgetItem* cell_item = is_cell(row, column) ? item(row, column) : nullptr;
  return cell_item == nullptr ? QString() : cell_item->data(kWholeTextRole).toString();
}

void ReportList::set_cell(int32_t row, int32_t column, const QString& text,
                          const QString& tooltip) {
  if (!is_cell(row, column)) return;
  QTableWidgetItem* cell_item = item(row, column);
  if (cell_item == nullptr) {
    cell_item = new QTableWidgetItem();
    setItem(row, column, cell_item);
  }
  cell_item->setData(kWholeTextRole, text);
  cell_item->setText(cut_to(text, kLongestShownText));
  cell_item->setToolTip(cut_to(tooltip, kLongestTooltip));
}

QPoint ReportList::selected_row_menu_place() {
  const int32_t row = selected_row();
  if (row < 0) return viewport()->mapToGlobal(QPoint(0, 0));
  scrollToItem(item(row, 0));
  return viewport()->mapToGlobal(QPoint(0, rowViewportPosition(row) + rowHeight(row)));
}

bool ReportList::is_cell(int32_t row, int32_t column) const {
  return row >= 0 && row < rowCount() && column >= 0 && column < columnCount();
}

// A click below the last row lets go of the selected row, so the row menu popped up there acts
// on no row.
void ReportList::mousePressEvent(QMouseEvent* event) {
  if (!indexAt(event->position().toPoint()).isValid()) clearSelection();
  QTableWidget::mousePressEvent(event);
}

void ReportList::mouseReleaseEvent(QMouseEvent* event) {
  QTableWidget::mouseReleaseEvent(event);
  if (event->button() == Qt::RightButton) emit right_clicked();
}

void ReportList::mouseDoubleClickEvent(QMouseEvent* event) {
  QTableWidget::mouseDoubleClickEvent(event);
  if (event->button() == Qt::LeftButton) emit double_clicked();
}

void ReportList::focusInEvent(QFocusEvent* event) {
  show_selection(true);
  QTableWidget::focusInEvent(event);
}

// The row menu pops up over the list without taking the selection away.
void ReportList::focusOutEvent(QFocusEvent* event) {
  if (event->reason() != Qt::PopupFocusReason) show_selection(false);
  QTableWidget::focusOutEvent(event);
}

// Ctrl+C copies the selected row's address through its handler; the list's own copy of the
// current cell would put the title on the clipboard after it.
void ReportList::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Copy)) return;
  QTableWidget::keyPressEvent(event);
}

void ReportList::resizeEvent(QResizeEvent* event) {
  QTableWidget::resizeEvent(event);
  if (!event->oldSize().isValid()) return;  // laid out for the first time
  const int gained = event->size().width() - event->oldSize().width();
  for (int column = 0; column < columnCount(); ++column) {
    if (!kListColumns[column].stretches) continue;
    setColumnWidth(
        column, std::max(columnWidth(column) + gained, horizontalHeader()->minimumSectionSize()));
  }
}

void ReportList::show_selection(bool shown) {
  if (shown) {
    setPalette(QPalette());
    return;
  }
  QPalette hidden = palette();
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    hidden.setColor(group, QPalette::Highlight, hidden.color(group, QPalette::Base));
    hidden.setColor(group, QPalette::HighlightedText, hidden.color(group, QPalette::Text));
  }
  setPalette(hidden);
}

}  // namespace app
