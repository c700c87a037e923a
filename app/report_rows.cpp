/*
 * Holds the list view's rows as cells of whole text, tooltip and sort key, and hands views only a
 * bounded piece of each text through data. Rows are added by append_row, filled by set_cell,
 * set_sort_key and show_visited, and dropped together by clear; set_cell and show_visited emit
 * dataChanged so views redraw. sort reorders the rows by one column's keys and carries persistent
 * indexes, such as the selection, to their rows' new places. The row accessors check the address
 * with is_cell first, so a cell out of range reads as empty and writing one does nothing.
 */
#include "app/report_rows.h"

#include <QBrush>
#include <QGuiApplication>
#include <QPalette>
#include <algorithm>

#include "app/qt_text.h"

namespace app {

using window::kListColumns;

namespace {

// The piece of text a view is given, none for an empty text.
QVariant shown_piece(const QString& text, qsizetype longest) {
  if (text.isEmpty()) return {};
  if (text.size() <= longest) return text;
  qsizetype end = longest;
  // With longest 300 and index 299 the first half of a surrogate pair, end drops to 299, so the
  // piece is 299 units plus the ellipsis.
  if (text[end - 1].isHighSurrogate()) --end;  // never half a character
  return QString(text.first(end) + QChar(0x2026));
}

bool is_number(const QString& text) {
  return !text.isEmpty() &&
         std::all_of(text.begin(), text.end(), [](QChar c) { return c >= '0' && c <= '9'; });
}

// Negative, zero or positive as a sorts before, with or after b: numbers by their value
// (texts of digits, compared without converting them, so no length overflows), else as text.
int compare_keys(const QString& a, const QString& b) {
  if (is_number(a) && is_number(b)) {
    const auto significant = [](const QString& digits) {
      qsizetype first = 0;
      while (first + 1 < digits.size() && digits[first] == '0') ++first;
      return QStringView(digits).mid(first);
    };
    const QStringView x = significant(a);
    const QStringView y = significant(b);
    // More significant digits means a larger number: "10" against "9" compares lengths 2 and 1 and
    // gives 1.
    if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
    // At equal length, comparing digit by digit matches numeric order; "007" and "7" compare
    // equal.
    return x.compare(y);
  }
  // An empty cell is no number, so it compares as text and comes before any non-empty text when
  // ascending.
  return a.compare(b);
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
  const Row& row = rows_[index.row()];
  const Cell& cell = row.cells[index.column()];
  switch (role) {
    case Qt::DisplayRole:
      return shown_piece(cell.text, kLongestShownText);
    case Qt::ToolTipRole:
      return shown_piece(cell.tooltip, kLongestTooltip);
    case Qt::ForegroundRole:
      if (!row.visited) return {};
      return QBrush(QGuiApplication::palette().color(QPalette::LinkVisited));
    case Qt::AccessibleDescriptionRole:
      if (!row.visited) return {};
      return qstring_from_utf8("已访问");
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
  // Swapping with an empty vector frees the capacity, which clear() alone may keep.
  std::vector<Row>().swap(rows_);
  endResetModel();
}

int32_t ReportRows::append_row(const QString& first_cell) {
  const int32_t row = rowCount();
  beginInsertRows({}, row, row);
  // The new Row has every other cell empty and visited false.
  rows_.emplace_back().cells[0].text = first_cell;
  endInsertRows();
  return row;
}

QString ReportRows::cell(int32_t row, int32_t column) const {
  return is_cell(row, column) ? rows_[row].cells[column].text : QString();
}

// Assigning shares the text's storage, so a tooltip passed as the very text it shows over, as
// a title's is, costs nothing more.
void ReportRows::set_cell(int32_t row, int32_t column, const QString& text,
                          const QString& tooltip) {
  if (!is_cell(row, column)) return;
  Cell& cell = rows_[row].cells[column];
  cell.text = text;
  cell.tooltip = tooltip;
  const QModelIndex changed = index(row, column);
  emit dataChanged(changed, changed);
}

void ReportRows::set_sort_key(int32_t row, int32_t column, const QString& key) {
  if (is_cell(row, column)) rows_[row].cells[column].sort_key = key;
}

void ReportRows::show_visited(int32_t row) {
  if (!is_cell(row, 0)) return;
  rows_[row].visited = true;
  // The whole row changes, since the visited colour applies to every cell.
  emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

bool ReportRows::is_visited(int32_t row) const { return is_cell(row, 0) && rows_[row].visited; }

// The selection and the current cell go with their rows.
void ReportRows::sort(int column, Qt::SortOrder order) {
  if (column < 0 || column >= columnCount()) return;
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  std::vector<int32_t> order_of_rows(rows_.size());
  for (size_t i = 0; i < order_of_rows.size(); ++i) order_of_rows[i] = static_cast<int32_t>(i);
  // The reference into rows_ stays valid because rows_ is only moved after the sort finishes.
  const auto key = [this, column](int32_t row) -> const QString& {
    const Cell& cell = rows_[row].cells[column];
    return cell.sort_key.isEmpty() ? cell.text : cell.sort_key;
  };
  std::stable_sort(order_of_rows.begin(), order_of_rows.end(), [&](int32_t a, int32_t b) {
    const int compared = compare_keys(key(a), key(b));
    // Descending tests compared > 0 instead of reversing the result, so equal rows keep their
    // order either way.
    return order == Qt::AscendingOrder ? compared < 0 : compared > 0;
  });
  std::vector<Row> sorted;
  sorted.reserve(rows_.size());
  std::vector<int32_t> new_place(rows_.size());
  for (size_t i = 0; i < order_of_rows.size(); ++i) {
    sorted.push_back(std::move(rows_[order_of_rows[i]]));
    // new_place maps each old row to its new one: order_of_rows {2,0,1} gives new_place {1,2,0}.
    new_place[order_of_rows[i]] = static_cast<int32_t>(i);
  }
  rows_ = std::move(sorted);
  // The persistent indexes still hold old row numbers here; they must be remapped after rows_ is
  // reordered and before layoutChanged.
  const QModelIndexList before = persistentIndexList();
  QModelIndexList after;
  after.reserve(before.size());
  for (const QModelIndex& index : before) {
    after.push_back(this->index(new_place[index.row()], index.column()));
  }
  changePersistentIndexList(before, after);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

bool ReportRows::is_cell(int32_t row, int32_t column) const {
  return row >= 0 && row < rowCount() && column >= 0 && column < columnCount();
}

}  // namespace app
