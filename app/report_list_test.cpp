#include "app/report_list.h"

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <QApplication>
#include <QBrush>
#include <QFile>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QPalette>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>

namespace app {

namespace {

// A cell shows a bounded piece of a huge text, so painting it stays quick, while the handlers
// still read the whole text back: the address opened or copied is the one the page gave.
TEST(ReportList, CellsShowABoundedPieceAndKeepTheWholeText) {
  const QString huge(10'000'000, QChar(u'长'));
  const QString emoji = QString::fromUtf16(u"\U0001F600");
  struct Case {
    const char* what;
    QString text;
    QString want_shown;
    QString want_tooltip;
  };
  const QString ellipsis(QChar(0x2026));
  const Case kCases[] = {
      {"short", "Tom's", "Tom's", "Tom's"},
      {"exactly the longest", QString(300, 'a'), QString(300, 'a'), QString(300, 'a')},
      {"huge", huge, huge.first(300) + ellipsis, huge.first(3000) + ellipsis},
      {"a character of two units at the cut", QString(299, 'a') + emoji + "b",
       QString(299, 'a') + ellipsis, QString(299, 'a') + emoji + "b"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    ReportList list(nullptr);
    const int32_t row = list.append_row("1");
    list.set_cell(row, 1, c.text, c.text);
    const QModelIndex index = list.model()->index(row, 1);
    EXPECT_EQ(index.data(Qt::DisplayRole).toString(), c.want_shown);
    EXPECT_EQ(index.data(Qt::ToolTipRole).toString(), c.want_tooltip);
    EXPECT_EQ(list.cell(row, 1), c.text);
  }
}

// A header click sorts the rows by that column, numbers by their value and a cell with a sort
// key by the key; the next click reverses them, and emptying the list drops the sort. The
// selection goes with its rows.
TEST(ReportList, HeaderClicksSortNumbersAsNumbersAndANewPageComesInTheForumsOrder) {
  ReportList list(nullptr);
  struct Row {
    const char* number;
    const char* replies;
    const char* last_reply;
    const char* key;
  };
  const Row kRows[] = {{"1", "9", "3 天前", "2023-06-16 10:00"},
                       {"2", "10", "2023-6-2 08:00", "2023-06-02 08:00"},
                       {"3", "", "", ""},
                       {"4", "100", "昨天 12:00", "2023-06-18 12:00"}};
  for (const Row& row : kRows) {
    const int32_t index = list.append_row(row.number);
    list.set_cell(index, 4, row.replies);
    list.set_cell(index, 6, QString::fromUtf8(row.last_reply));
    list.set_sort_key(index, 6, row.key);
  }
  list.select_row(3);
  const auto numbers = [&list] {
    QStringList column;
    for (int32_t row = 0; row < list.row_count(); ++row) column << list.cell(row, 0);
    return column.join(' ').toStdString();
  };
  list.resize(900, 200);
  list.show();
  QHeaderView* header = list.horizontalHeader();
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                    QPoint(header->sectionViewportPosition(4) + 5, header->height() / 2));
  EXPECT_EQ(numbers(), "3 1 2 4");
  EXPECT_EQ(list.selected_rows(), std::vector<int32_t>{3});
  EXPECT_EQ(header->sortIndicatorSection(), 4);
  list.sort_by(4);
  EXPECT_EQ(numbers(), "4 2 1 3");
  EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
  EXPECT_EQ(list.selected_rows(), std::vector<int32_t>{0});
  list.sort_by(6);
  EXPECT_EQ(numbers(), "3 2 1 4");
  list.sort_by(0);
  EXPECT_EQ(numbers(), "1 2 3 4");

  list.sort_by(4);
  list.clear_rows();
  EXPECT_EQ(list.sort_column(), -1);
  EXPECT_EQ(header->sortIndicatorSection(), -1);
}

// Ctrl and a digit sort by the column at that place on screen, wherever it was dragged.
TEST(ReportList, CtrlAndTheColumnsPlaceSortFromTheKeyboard) {
  ReportList list(nullptr);
  list.horizontalHeader()->moveSection(4, 0);
  QTest::keyClick(&list, Qt::Key_1, Qt::ControlModifier);
  EXPECT_EQ(list.sort_column(), 4);
  QTest::keyClick(&list, Qt::Key_2, Qt::ControlModifier);
  EXPECT_EQ(list.sort_column(), 0);
}

// The columns' widths, order and sort come back in a later run, the sort on the first rows
// listed; a state that is not one this list saved changes nothing.
TEST(ReportList, ColumnsComeBackAsSavedAndTheSortOnTheFirstRowsListed) {
  QByteArray saved;
  {
    ReportList list(nullptr);
    list.setColumnWidth(4, 77);
    list.horizontalHeader()->moveSection(6, 1);
    list.sort_by(4);
    list.sort_by(4);
    saved = list.saved_columns();
  }
  ReportList list(nullptr);
  for (const QByteArray& damaged : {QByteArray("\xff\x00garbage"), QByteArray()}) {
    EXPECT_FALSE(list.restore_columns(damaged));
    EXPECT_EQ(list.columnWidth(4), 45);
  }
  ASSERT_TRUE(list.restore_columns(saved));
  EXPECT_EQ(list.columnWidth(4), 77);
  EXPECT_EQ(list.horizontalHeader()->visualIndex(6), 1);
  EXPECT_EQ(list.sort_column(), -1);
  list.clear_rows();
  for (const char* replies : {"5", "40", "300"}) {
    list.set_cell(list.append_row("1"), 4, replies);
  }
  QApplication::processEvents();
  EXPECT_EQ(list.sort_column(), 4);
  EXPECT_EQ(list.sort_order(), Qt::DescendingOrder);
  EXPECT_EQ(list.cell(0, 4), "300");
  // Only the first rows: the next page comes in the forum's order.
  list.clear_rows();
  QApplication::processEvents();
  EXPECT_EQ(list.sort_column(), -1);
}

// A visited row reads in the colour of a visited link, and says so to a screen reader.
TEST(ReportList, VisitedRowsShowInTheVisitedLinksColour) {
  ReportList list(nullptr);
  list.append_row("1");
  list.append_row("2");
  list.show_visited(1);
  const QModelIndex plain = list.model()->index(0, 1);
  const QModelIndex visited = list.model()->index(1, 1);
  EXPECT_FALSE(plain.data(Qt::ForegroundRole).isValid());
  EXPECT_EQ(visited.data(Qt::ForegroundRole).value<QBrush>().color(),
            QGuiApplication::palette().color(QPalette::LinkVisited));
  EXPECT_EQ(visited.data(Qt::AccessibleDescriptionRole).toString(), QString::fromUtf8("已访问"));
  EXPECT_TRUE(list.is_visited(1));
  EXPECT_FALSE(list.is_visited(0));
}

// Notes every file opened in a folder, through the kernel's own record of it.
class FolderOpenWatch {
 public:
  explicit FolderOpenWatch(const QString& folder) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    inotify_add_watch(fd_, folder.toLocal8Bit().constData(), IN_OPEN);
  }
  ~FolderOpenWatch() { close(fd_); }
  FolderOpenWatch(const FolderOpenWatch&) = delete;
  FolderOpenWatch& operator=(const FolderOpenWatch&) = delete;

  bool any_opened() const {
    alignas(inotify_event) char events[4096];
    return read(fd_, events, sizeof events) > 0;
  }

 private:
  int fd_;
};

QLabel* shown_tooltip() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->inherits("QTipLabel") && widget->isVisible()) return qobject_cast<QLabel*>(widget);
  }
  return nullptr;
}

// A forum title is any text it likes. Hovered, it shows as the characters written: no picture is
// loaded (from a file, which the program would open, or as a huge picture), no tables are laid
// out (each level of nesting doubles the time), no font is applied.
TEST(ReportList, TooltipShowsMarkupAsWrittenAndOpensNoFile) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString picture = folder.filePath("picture.png");
  QFile file(picture);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(QByteArray(64, 'x'));
  file.close();
  const FolderOpenWatch watch(folder.path());

  const QString kTitles[] = {
      "<img src=\"" + picture + "\">",
      "<img src=\"file://" + picture + "\" width=600 height=300>",
      QString("<table><tr><td>").repeated(30) + "x" + QString("</td></tr></table>").repeated(30),
      QString::fromUtf8("<font color=\"red\" size=\"7\">账号异常，请重新登录</font>"),
      "a  b &amp; <b>c</b>",
  };
  ReportList list(nullptr);
  list.resize(600, 200);
  list.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
  for (const QString& title : kTitles) {
    SCOPED_TRACE(title.toStdString());
    list.clear_rows();
    const int32_t row = list.append_row("1");
    list.set_cell(row, 1, title, title);
    const QPoint place = list.visualRect(list.model()->index(row, 1)).center();
    QHelpEvent hover(QEvent::ToolTip, place, list.viewport()->mapToGlobal(place));
    QApplication::sendEvent(list.viewport(), &hover);

    QLabel* tooltip = shown_tooltip();
    ASSERT_NE(tooltip, nullptr);
    tooltip->grab();  // laid out and painted as on screen
    QTextDocument shown;
    shown.setHtml(tooltip->text());
    EXPECT_EQ(shown.toPlainText().toStdString(), title.toStdString());
    EXPECT_FALSE(watch.any_opened());
    QToolTip::hideText();
  }
}

}  // namespace

}  // namespace app
