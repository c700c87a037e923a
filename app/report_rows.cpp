#include "app/report_rows.h"

#include "app/qt_text.h"

namespace app {

using window::kListColumns;

namespace {

// The piece of text a view is given, none for an empty text.
QVariant shown_piece(const QString& text, qsizetype longest) {
  if (text.isEmpty()) return {};
  if (text.size() <= longest) return text;
  qsizetype end = longest;
  if (text[end - 1].isHighSurrogate()) --end;  // never half a character
  return QString(text.first(end) + QChar(0x2026));
}

}  // namespace

ReportRows::ReportRows(QObject* parent) : QAbstractTableModel(parent) {
  for (size_t column = 0; column < kListColumns.size(); ++column) {
    headers_[column] = qstring_from_utf8(kListColumns[column].header);
  }
}

int ReportRows::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ReportRows::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(kListColumns.size());
}

QVariant ReportRows::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || !is_cell(index.row(), index.column())) return {};
  const Cell& cell = rows_[index.row()][index.column()];
  switch (role) {
    case Qt::DisplayRole:
      return shown_piece(cell.text, kLongestShownText);
    case Qt::ToolTipRole:
      return shown_piece(cell.tooltip, kLongestTooltip);
    default:
      return {};
  }
}

QVariant ReportRows::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
      section < columnCount()) {
    return headers_[section];
  }
  return QAbstractTableModel::headerData(section, orientation, role);
}

// The storage goes with the rows: a page of thousands of rows would otherwise stay held through
// every short page after it.
void ReportRows::clear() {
  beginResetModel();
  std::vector<Row>().swap(rows_);
  endResetModel();
}

int32_t ReportRows::append_row(const QString& first_cell) {
  const int32_t row = rowCount();
  beginInsertRows({}, row, row);
  rows_.emplace_back()[0].text = first_cell;
  endInsertRows();
  return row;
}

QString ReportRows::cell(int32_t row, int32_t column) const {
  return is_cell(row, column) ? rows_[row][column].text : QString();
}

// Assigning shares the text's storage, so a tooltip passed as the very text it shows over, as
// a title's is, costs nothing more.
void ReportRows::set_cell(int32_t row, int32_t column, const QString& text,
                          const QString& tooltip) {
  if (!is_cell(row, column)) return;
  Cell& cell = rows_[row][column];
  cell.text = text;
  cell.tooltip = tooltip;
  const QModelIndex changed = index(row, column);
  emit dataChanged(changed, changed);
}

bool ReportRows::is_cell(int32_t row, int32_t column) const {
  return row >= 0 && row < rowCount() && column >= 0 && column < columnCount();
}

}  // namespace app
