#pragma once

#include <QTableView>
#include <cstdint>
#include <vector>

namespace app {

class ReportRows;

// The window's list view: rows of text cells under the column headers of the control table,
// with grid lines; rows are selected with Shift and Ctrl as well, the selection shown only
// while the list has the focus. A click on a header, or Ctrl and the column's place on screen
// (Ctrl+1 for the first), sorts the rows by that column, and again reverses them; emptying the
// list drops the sort, so a new page comes in the forum's order. Headers can be dragged to
// reorder the columns on screen; rows and columns are always addressed by their indexes in the
// model, counted from 0. The stretching column takes whatever width the list gains or loses;
// the others keep their widths, dragged ones included. A cell's tooltip shows its characters
// as written, never as markup.
class ReportList : public QTableView {
  Q_OBJECT

 public:
  explicit ReportList(QWidget* parent);

  // The first selected row, -1 when none; selecting a row that does not exist clears the
  // selection.
  int32_t selected_row() const;
  void select_row(int32_t row);
  // Every selected row, in ascending order.
  std::vector<int32_t> selected_rows() const;

  // Deleting the rows also clears the selection.
  void clear_rows();
  int32_t row_count() const;
  // Appends a row with first_cell in column 0 and returns its index.
  int32_t append_row(const QString& first_cell);
  // A cell's whole text, however little of it shows (ReportRows bounds what shows); a cell
  // outside the rows and columns reads as empty, and writing one does nothing.
  QString cell(int32_t row, int32_t column) const;
  void set_cell(int32_t row, int32_t column, const QString& text, const QString& tooltip = {});
  void set_sort_key(int32_t row, int32_t column, const QString& key);
  void show_visited(int32_t row);
  bool is_visited(int32_t row) const;

  // Sorts by the column, ascending, or descending when the rows are sorted by it ascending.
  void sort_by(int32_t column);
  // The column the rows are sorted by, -1 when they stand in the forum's order, and how.
  int32_t sort_column() const { return sort_column_; }
  Qt::SortOrder sort_order() const { return sort_order_; }

  // The columns' widths, order and sort, to be given back to restore_columns in a later run.
  // The sort comes back on the first rows listed after it. False, with the columns left as
  // they were, for a state that is not one saved from this list.
  QByteArray saved_columns() const;
  bool restore_columns(const QByteArray& saved);

  // Where a menu for the selected row pops up when asked for from the keyboard: the bottom left
  // of that row, scrolled into view, or the top left of the rows when none is selected; in
  // global coordinates.
  QPoint selected_row_menu_place();

 signals:
  void right_clicked();  // anywhere in the rows' area, on a row or not
  void double_clicked();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool viewportEvent(QEvent* event) override;

 private:
  void show_selection(bool shown);
  void set_header_behaviour();

  ReportRows* rows_;
  int32_t sort_column_ = -1;
  Qt::SortOrder sort_order_ = Qt::AscendingOrder;
  // A sort restored from an earlier run, waiting for the first rows to be listed.
  int32_t sort_column_to_resume_ = -1;
  Qt::SortOrder sort_order_to_resume_ = Qt::AscendingOrder;
};

}  // namespace app
