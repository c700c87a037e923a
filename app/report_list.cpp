#include "app/report_list.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QToolTip>
#include <algorithm>

#include "app/qt_text.h"
#include "app/report_rows.h"
#include "window/control_table.h"

namespace app {

using window::kListColumns;

ReportList::ReportList(QWidget* parent) : QTableView(parent), rows_(new ReportRows(this)) {
  setModel(rows_);
  for (int column = 0; column < rows_->columnCount(); ++column) {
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
  if (row >= 0 && row < row_count()) {
    selectRow(row);
  } else {
    clearSelection();
  }
}

void ReportList::clear_rows() { rows_->clear(); }

int32_t ReportList::row_count() const { return rows_->rowCount(); }

int32_t ReportList::append_row(const QString& first_cell) { return rows_->append_row(first_cell); }

QString ReportList::cell(int32_t row, int32_t column) const { return rows_->cell(row, column); }

void ReportList::set_cell(int32_t row, int32_t column, const QString& text,
                          const QString& tooltip) {
  rows_->set_cell(row, column, text, tooltip);
}

QPoint ReportList::selected_row_menu_place() {
  const int32_t row = selected_row();
  if (row < 0) return viewport()->mapToGlobal(QPoint(0, 0));
  scrollTo(rows_->index(row, 0));
  return viewport()->mapToGlobal(QPoint(0, rowViewportPosition(row) + rowHeight(row)));
}

// A click below the last row lets go of the selected row, so the row menu popped up there acts
// on no row.
void ReportList::mousePressEvent(QMouseEvent* event) {
  if (!indexAt(event->position().toPoint()).isValid()) clearSelection();
  QTableView::mousePressEvent(event);
}

void ReportList::mouseReleaseEvent(QMouseEvent* event) {
  QTableView::mouseReleaseEvent(event);
  if (event->button() == Qt::RightButton) emit right_clicked();
}

void ReportList::mouseDoubleClickEvent(QMouseEvent* event) {
  QTableView::mouseDoubleClickEvent(event);
  if (event->button() == Qt::LeftButton) emit double_clicked();
}

void ReportList::focusInEvent(QFocusEvent* event) {
  show_selection(true);
  QTableView::focusInEvent(event);
}

// The row menu pops up over the list without taking the selection away.
void ReportList::focusOutEvent(QFocusEvent* event) {
  if (event->reason() != Qt::PopupFocusReason) show_selection(false);
  QTableView::focusOutEvent(event);
}

// Ctrl+C copies the selected row's address through its handler; the list's own copy of the
// current cell would put the title on the clipboard after it.
void ReportList::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Copy)) return;
  QTableView::keyPressEvent(event);
}

void ReportList::resizeEvent(QResizeEvent* event) {
  QTableView::resizeEvent(event);
  if (!event->oldSize().isValid()) return;  // laid out for the first time
  const int gained = event->size().width() - event->oldSize().width();
  for (int column = 0; column < rows_->columnCount(); ++column) {
    if (!kListColumns[column].stretches) continue;
    setColumnWidth(
        column, std::max(columnWidth(column) + gained, horizontalHeader()->minimumSectionSize()));
  }
}

// The view's own tooltip would hand a cell's text to Qt as it stands, and a forum title can be
// any markup; the row's text is shown escaped instead.
bool ReportList::viewportEvent(QEvent* event) {
  if (event->type() != QEvent::ToolTip) return QTableView::viewportEvent(event);
  const auto& help = static_cast<const QHelpEvent&>(*event);
  const QModelIndex index = indexAt(help.pos());
  const QString tooltip = index.data(Qt::ToolTipRole).toString();
  if (tooltip.isEmpty()) {
    QToolTip::hideText();
  } else {
    QToolTip::showText(help.globalPos(), plain_text_tooltip(tooltip), viewport(),
                       visualRect(index));
  }
  return true;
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
