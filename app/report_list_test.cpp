#include "app/report_list.h"

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <QApplication>
#include <QFile>
#include <QHelpEvent>
#include <QLabel>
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
