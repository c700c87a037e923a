#include "app/report_list.h"

#include <gtest/gtest.h>

#include <QString>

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

}  // namespace

}  // namespace app
