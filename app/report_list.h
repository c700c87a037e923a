#pragma once

#include <QTableView>
#include <cstdint>

namespace app {

class ReportRows;

// The window's list view: rows of text cells under the column headers of the control table,
// with grid lines and at most one selected row, shown only while the list has the focus. Headers
// can be clicked, to no effect, and dragged to reorder the columns on screen; rows and columns
// are always addressed by their indexes in the table, counted from 0. The stretching column
// takes whatever width the list gains or loses; the others keep their widths, dragged ones
// included. A cell's tooltip shows its characters as written, never as markup.
class ReportList : public QTableView {
  Q_OBJECT

 public:
  explicit ReportList(QWidget* parent);

  // The selected row, -1 when none; selecting a row that does not exist clears the selection.
  int32_t selected_row() const;
  void select_row(int32_t row);

  // Deleting the rows also clears the selection.
  void clear_rows();
  int32_t row_count() const;
  // Appends a row with first_cell in column 0 and returns its index.
  int32_t append_row(const QString& first_cell);
  // A cell's whole text, however little of it shows (ReportRows bounds what shows); a cell
  // outside the rows and columns reads as empty, and writing one does nothing.
  QString cell(int32_t row, int32_t column) const;
  void set_cell(int32_t row, int32_t column, const QString& text, const QString& tooltip = {});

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

  ReportRows* rows_;
};

}  // namespace app
