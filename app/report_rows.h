#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

#include "window/control_table.h"

namespace app {

// The rows of the list view: text cells under the column headers of the control table. A cell
// keeps its whole text and its tooltip, and gives the view a bounded piece of each.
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

  void clear();
  // Appends a row with first_cell in column 0 and returns its index.
  int32_t append_row(const QString& first_cell);
  // A cell's whole text; a cell outside the rows and columns reads as empty, and writing one
  // does nothing.
  QString cell(int32_t row, int32_t column) const;
  void set_cell(int32_t row, int32_t column, const QString& text, const QString& tooltip);

 private:
  struct Cell {
    QString text;
    QString tooltip;
  };
  using Row = std::array<Cell, window::kListColumns.size()>;

  bool is_cell(int32_t row, int32_t column) const;

  std::vector<Row> rows_;
  std::array<QString, window::kListColumns.size()> headers_;
};

}  // namespace app
