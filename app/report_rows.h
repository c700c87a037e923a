#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

#include "window/control_table.h"

namespace app {

// The rows of the list view: text cells under the column headers of the control table. A cell
// keeps its whole text, its tooltip and what it sorts by, and gives the view a bounded piece of
// each text. A row shown as visited reads in the colour of a visited link, and a screen reader
// hears "已访问" after its cells.
class ReportRows : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit ReportRows(QObject* parent);

  // A cell shows at most this many characters of its text, its tooltip at most kLongestTooltip;
  // a longer one is cut and ends in "…". Laying out a title of millions of characters took
  // Qt half a minute at every repaint.
  static constexpr qsizetype kLongestShownText = 300;
  static constexpr qsizetype kLongestTooltip = 3000;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  // The shown piece of a cell's text and of its tooltip; none for an empty one.
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  // Orders the rows by the column's sort keys, a cell without one by its text; two texts of
  // digits alone compare as numbers. Rows that compare equal keep their order.
  void sort(int column, Qt::SortOrder order) override;

  void clear();
  // Appends a row with first_cell in column 0 and returns its index.
  int32_t append_row(const QString& first_cell);
  // A cell's whole text; a cell outside the rows and columns reads as empty, and writing one
  // does nothing.
  QString cell(int32_t row, int32_t column) const;
  void set_cell(int32_t row, int32_t column, const QString& text, const QString& tooltip);
  void set_sort_key(int32_t row, int32_t column, const QString& key);
  void show_visited(int32_t row);
  bool is_visited(int32_t row) const;

 private:
  struct Cell {
    QString text;
    QString tooltip;
    QString sort_key;
  };
  struct Row {
    std::array<Cell, window::kListColumns.size()> cells;
    bool visited = false;
  };

  bool is_cell(int32_t row, int32_t column) const;

  std::vector<Row> rows_;
  std::array<QString, window::kListColumns.size()> headers_;
};

}  // namespace app
