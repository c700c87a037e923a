#include "app/report_list.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QTimer>
#include <QToolTip>
#include <algorithm>
#include <utility>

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
  set_header_behaviour();
  connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &ReportList::sort_by);
  setSortingEnabled(false);

  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);

  setShowGrid(true);
  setWordWrap(false);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setTabKeyNavigation(false);
  show_selection(false);
}

void ReportList::set_header_behaviour() {
  QHeaderView* header = horizontalHeader();
  header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  header->setSectionsClickable(true);
  header->setSectionsMovable(true);
  header->setHighlightSections(false);
  header->setStretchLastSection(false);
  header->setSortIndicatorShown(true);
  header->setSortIndicator(sort_column_, sort_order_);
}

int32_t ReportList::selected_row() const {
  const QModelIndexList rows = selectionModel()->selectedRows();
  return rows.isEmpty() ? -1 : rows.first().row();
}

void ReportList::select_row(int32_t row) {
  if (row >= 0 && row < row_count()) {
    // Not selectRow, which would take the keys held at the moment as Shift or Ctrl clicks.
    selectionModel()->setCurrentIndex(
        rows_->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  } else {
    clearSelection();
  }
}

std::vector<int32_t> ReportList::selected_rows() const {
  std::vector<int32_t> rows;
  for (const QModelIndex& index : selectionModel()->selectedRows()) rows.push_back(index.row());
  std::sort(rows.begin(), rows.end());
  return rows;
}

// The sort restored from an earlier run is applied to the first rows listed, once the handler
// that lists them has filled the list.
void ReportList::clear_rows() {
  rows_->clear();
  sort_column_ = -1;
  sort_order_ = Qt::AscendingOrder;
  horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
  if (sort_column_to_resume_ < 0) return;
  const int32_t column = std::exchange(sort_column_to_resume_, -1);
  const Qt::SortOrder order = sort_order_to_resume_;
  QTimer::singleShot(0, this, [this, column, order] {
    sort_column_ = column;
    sort_order_ = order;
    horizontalHeader()->setSortIndicator(column, order);
    rows_->sort(column, order);
  });
}

void ReportList::sort_by(int32_t column) {
  if (column < 0 || column >= rows_->columnCount()) return;
  sort_order_ = column == sort_column_ && sort_order_ == Qt::AscendingOrder ? Qt::DescendingOrder
                                                                            : Qt::AscendingOrder;
  sort_column_ = column;
  horizontalHeader()->setSortIndicator(sort_column_, sort_order_);
  rows_->sort(sort_column_, sort_order_);
}

QByteArray ReportList::saved_columns() const { return horizontalHeader()->saveState(); }

// A state from a damaged store could hide a column or make it any width: every column is shown,
// no narrower than the header allows and no wider than a wide screen.
bool ReportList::restore_columns(const QByteArray& saved) {
  constexpr int kWidestColumn = 4000;
  QHeaderView* header = horizontalHeader();
  const QByteArray before = header->saveState();
  if (!header->restoreState(saved) || header->count() != rows_->columnCount()) {
    header->restoreState(before);
    return false;
  }
  for (int column = 0; column < header->count(); ++column) {
    header->setSectionHidden(column, false);
    header->resizeSection(column, std::clamp(header->sectionSize(column),
                                             header->minimumSectionSize(), kWidestColumn));
  }
  sort_column_to_resume_ = header->sortIndicatorSection();
  sort_order_to_resume_ = header->sortIndicatorOrder();
  if (sort_column_to_resume_ >= rows_->columnCount()) sort_column_to_resume_ = -1;
  set_header_behaviour();
  return true;
}

int32_t ReportList::row_count() const { return rows_->rowCount(); }

int32_t ReportList::append_row(const QString& first_cell) { return rows_->append_row(first_cell); }

QString ReportList::cell(int32_t row, int32_t column) const { return rows_->cell(row, column); }

void ReportList::set_cell(int32_t row, int32_t column, const QString& text,
                          const QString& tooltip) {
  rows_->set_cell(row, column, text, tooltip);
}

void ReportList::set_sort_key(int32_t row, int32_t column, const QString& key) {
  rows_->set_sort_key(row, column, key);
}

void ReportList::show_visited(int32_t row) { rows_->show_visited(row); }

bool ReportList::is_visited(int32_t row) const { return rows_->is_visited(row); }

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

// Ctrl+C copies the selected rows' addresses through its handler; the list's own copy of the
// current cell would put the title on the clipboard after it. Ctrl and a digit sort by the
// column at that place on screen, as a click on its header does.
void ReportList::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Copy)) return;
  if (event->modifiers() == Qt::ControlModifier && event->key() >= Qt::Key_1 &&
      event->key() <= Qt::Key_9) {
    const int place = event->key() - Qt::Key_1;
    if (place < horizontalHeader()->count()) sort_by(horizontalHeader()->logicalIndex(place));
    return;
  }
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
