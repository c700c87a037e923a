/*
 * Checks the Qt main window against a layout written out apart from the control table, then drives
 * it as the user and as the handlers would. Each test gets a fixture whose SetUp loads the window
 * with recording handlers and waits for it to become active. The test then acts through
 * QtWindowServices, the same calls the handlers make, and compares the handler calls that were
 * recorded. Where a step must happen inside a handler, a test sets handlers.on_call; where a popup
 * or message box runs its own loop, a zero-delay QTimer acts on it while it is up. OpenerOnPath
 * swaps PATH so that browser launches reach a script of the test's own.
 */
#include "app/main_window.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QCompleter>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <array>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/browser_opener.h"
#include "app/qt_text.h"
#include "app/qt_window_services.h"
#include "app/report_list.h"
#include "app/window_memory.h"
#include "testing/doubles/fake_window.h"
#include "testing/doubles/recording_event_handlers.h"
#include "text/code_page.h"
#include "window/control_table.h"

namespace app {

using test_support::FakeWindow;
using test_support::RecordingEventHandlers;
using text::gbk_from_utf8;
using text::Text;
using window::Control;
using window::ControlDefinition;
using window::ControlKind;
using window::definition_of;
using window::kControlTable;
using window::kListColumns;
using window::Menu;
using window::Property;
using window::WindowServices;

namespace {

// The window as it must open, written out independently of the control table.
struct ExpectedControl {
  // Object name the widget must carry, compared with its objectName.
  const char* name;
  // Cast straight to a Control by control_numbered, so it must equal the enum's value for that
  // control.
  int32_t number;
  // Checked with inherits, so a subclass of the named class also passes.
  const char* qt_class;
  // Object name of the parent widget; "main_window" marks controls placed straight on the window.
  const char* container;
  // Geometry relative to that parent, compared exactly.
  QRect place;
  // Starting text, compared after conversion to GBK with what read_text returns.
  const char* text;
  // True for the controls that must start greyed out; checked as the opposite of is_enabled.
  bool disabled;
  // True means Qt::StrongFocus; false means Qt::NoFocus, except for the status note, which takes
  // Qt::ClickFocus.
  bool tab_stop;
};

// clang-format off
const ExpectedControl kExpectedControls[] = {
    {"分组框2",     369172217, "QGroupBox",    "main_window", {3, 8, 400, 62},    "关键字搜索", false, false},
    {"编辑框2",     369172232, "QLineEdit",    "分组框2",     {4, 25, 103, 29},   "",           false, true},
    {"按钮4",       369172231, "QPushButton",  "分组框2",     {109, 25, 43, 29},  "搜索",       false, true},
    {"按钮5",       369172230, "QPushButton",  "分组框2",     {154, 24, 48, 29},  "下一页",     true,  true},
    {"按钮6",       369172229, "QPushButton",  "分组框2",     {204, 24, 50, 29},  "上一页",     true,  true},
    {"编辑框3",     369172228, "QLineEdit",    "分组框2",     {256, 22, 44, 32},  "1",          false, true},
    {"标签4",       369172227, "QLabel",       "分组框2",     {303, 27, 8, 32},   "/",          false, false},
    {"标签5",       369172226, "QLabel",       "分组框2",     {315, 24, 62, 32},  "",           false, false},
    {"标签6",       369172225, "QLabel",       "分组框2",     {380, 21, 14, 40},  "页",         false, false},
    {"分组框1",     369172206, "QGroupBox",    "main_window", {408, 8, 300, 62},  "主页",       false, false},
    {"按钮2",       369172210, "QPushButton",  "分组框1",     {9, 22, 44, 29},    "上一页",     true,  true},
    {"按钮3",       369172211, "QPushButton",  "分组框1",     {57, 22, 44, 29},   "下一页",     false, true},
    {"按钮1",       369172212, "QPushButton",  "分组框1",     {105, 21, 44, 29},  "跳转到",     false, true},
    {"编辑框1",     369172213, "QLineEdit",    "分组框1",     {153, 21, 44, 29},  "1",          false, true},
    {"标签1",       369172214, "QLabel",       "分组框1",     {201, 27, 8, 29},   "/",          false, false},
    {"标签2",       369172215, "QLabel",       "分组框1",     {213, 27, 62, 29},  "",           false, false},
    {"标签3",       369172216, "QLabel",       "分组框1",     {279, 27, 14, 29},  "页",         false, false},
    {"列表说明",    369172218, "QLabel",       "main_window", {6, 74, 702, 18},   "",           false, false},
    {"超级列表框1", 369172140, "QTableView",   "main_window", {3, 94, 705, 304},  "",           false, true},
    {"透明标签1",   369172157, "QLabel",       "main_window", {11, 401, 629, 24}, "",           false, false},
    {"进度条1",     369172151, "QProgressBar", "main_window", {8, 404, 700, 19},  "",           false, false},
};
// clang-format on

Control control_numbered(int32_t number) { return static_cast<Control>(number); }

// Turns a UTF-8 literal into a QString, so the Chinese texts compare equal to Qt's UTF-16 strings.
QString qstring(const char* utf8) { return QString::fromUtf8(utf8); }

class MainWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    // The handlers are called only from the message loop; waiting for the window to become active
    // runs that loop, and the tests that rely on keyboard focus need an active window.
    window.load(handlers);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Drops whatever calls the load caused, so each test compares only the calls it caused itself.
    handlers.calls.clear();
  }

  // Unchecked cast: use it only for controls built as line edits.
  QLineEdit* edit(Control control) const {
    return static_cast<QLineEdit*>(window.control(control));
  }
  // The list view; report_list gives nullptr for any other control.
  ReportList* list() const { return window.report_list(Control::kThreadList); }

  // Every cell of the list, as the handlers read it.
  std::vector<Text> all_cells() const {
    // Read through services rather than the model, so the cells come as the handlers see them: in
    // GBK and in the rows' current order, which the header test relies on after sorting.
    std::vector<Text> cells;
    for (int32_t row = 0; row < services.row_count(Control::kThreadList); ++row) {
      // Only the first four columns, the ones fill_two_rows writes.
      for (int32_t column = 0; column < 4; ++column) {
        cells.push_back(services.cell_text(Control::kThreadList, row, column));
      }
    }
    return cells;
  }

  // Appends two rows as a page fill would. The index text comes from the running row count ("1",
  // then "2"), the URL carries the returned row index (thread-0-1-1.html, thread-1-1-1.html), and
  // titles and author go in as GBK, the encoding services take.
  void fill_two_rows() {
    for (const char* title : {"第一帖", "第二帖"}) {
      const int32_t row = services.append_row(
          Control::kThreadList, std::to_string(services.row_count(Control::kThreadList) + 1));
      services.set_cell_text(Control::kThreadList, row, 1, gbk_from_utf8(title));
      services.set_cell_text(Control::kThreadList, row, 2,
                             "http://127.0.0.1/thread-" + std::to_string(row) + "-1-1.html");
      services.set_cell_text(Control::kThreadList, row, 3, gbk_from_utf8("作者"));
    }
  }

  // Members are built in declaration order and destroyed in reverse. So services goes before the
  // window it wraps, and the handlers outlive the window that calls them.
  RecordingEventHandlers handlers;
  MainWindow window;
  ProgramMemory memory;
  // Wraps the window and memory; memory is what keep_window fills in the remembering test.
  QtWindowServices services{window, memory};
};

TEST_F(MainWindowTest, ControlsSitWhereTheWindowLayoutPutsThem) {
  for (const ExpectedControl& expected : kExpectedControls) {
    SCOPED_TRACE(expected.name);
    // The widget is looked up by the expected number, so a control the table numbers differently
    // shows up here as a wrong name.
    const QWidget* widget = window.control(control_numbered(expected.number));
    EXPECT_EQ(widget->objectName(), qstring(expected.name));
    EXPECT_TRUE(widget->inherits(expected.qt_class)) << widget->metaObject()->className();
    EXPECT_EQ(widget->parentWidget()->objectName(), qstring(expected.container));
    EXPECT_EQ(widget->geometry(), expected.place);
    // Edit boxes, buttons and the list are tab stops; group boxes and labels take no focus; the
    // status note alone takes focus, and only on a click.
    const Qt::FocusPolicy untabbed = expected.number == static_cast<int32_t>(Control::kStatusNote)
                                         ? Qt::ClickFocus
                                         : Qt::NoFocus;
    EXPECT_EQ(widget->focusPolicy(), expected.tab_stop ? Qt::StrongFocus : untabbed);
    // SetUp has shown the window, so every control must be visible from the start, the progress
    // bar and note included.
    EXPECT_TRUE(widget->isVisible());
  }
}

TEST_F(MainWindowTest, WindowOpensCentredAtItsSizeCannotShrinkAndHasAHiddenRowMenu) {
  EXPECT_EQ(window.windowTitle(), qstring("澄舟论坛源码分享"));
  EXPECT_EQ(window.size(), QSize(720, 430));
  // The minimum equals the opening size while the maximum is Qt's widget limit, so the window can
  // grow but never shrink below its layout.
  EXPECT_EQ(window.minimumSize(), QSize(720, 430));
  EXPECT_EQ(window.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
  const Qt::WindowFlags flags = window.windowFlags();
  EXPECT_TRUE(flags & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
  // One pixel of drift is allowed, since centring an odd difference of sizes must round.
  EXPECT_LE((window.frameGeometry().center() - window.screen()->availableGeometry().center())
                .manhattanLength(),
            1);

  // Exactly one QMenu child: the row menu, built once and kept hidden until pop_up_menu shows it.
  const auto menus = window.findChildren<QMenu*>();
  ASSERT_EQ(menus.size(), 1);
  EXPECT_EQ(menus[0]->title(), qstring("操作"));
  EXPECT_FALSE(menus[0]->isVisible());
  const QList<QAction*> items = menus[0]->actions();
  const std::pair<const char*, int> kItems[] = {
      {"跳转到网址", 637607628}, {"复制网址", 637607629}, {"复制标题和网址", 637607630}};
  ASSERT_EQ(items.size(), static_cast<qsizetype>(std::size(kItems)));
  for (size_t i = 0; i < std::size(kItems); ++i) {
    EXPECT_EQ(items[i]->text(), qstring(kItems[i].first));
    // Each item's data carries its number, read back as an int.
    EXPECT_EQ(items[i]->data().toInt(), kItems[i].second);
    EXPECT_TRUE(items[i]->isEnabled());
    EXPECT_FALSE(items[i]->isCheckable());
    EXPECT_TRUE(items[i]->shortcut().isEmpty());
  }
}

// The columns of old come first, in their order; the new ones start narrow.
TEST_F(MainWindowTest, ListIsAnEightColumnReportWhoseRowsAreSelectedWithShiftAndCtrl) {
  // Header text and width in pixels of the eight columns, in model order; the first four are the
  // ones fill_two_rows writes.
  const std::pair<const char*, int> kColumns[] = {{"序号", 40},      {"标题", 170}, {"网址", 250},
                                                  {"作者", 100},     {"回复", 45},  {"查看", 50},
                                                  {"最后回复", 110}, {"标记", 160}};
  ASSERT_EQ(list()->model()->columnCount(), static_cast<int>(std::size(kColumns)));
  for (int column = 0; column < static_cast<int>(std::size(kColumns)); ++column) {
    SCOPED_TRACE(column);
    EXPECT_EQ(list()->model()->headerData(column, Qt::Horizontal).toString(),
              qstring(kColumns[column].first));
    EXPECT_EQ(list()->columnWidth(column), kColumns[column].second);
  }
  EXPECT_TRUE(list()->horizontalHeader()->defaultAlignment() & Qt::AlignLeft);
  EXPECT_TRUE(list()->showGrid());
  EXPECT_FALSE(list()->verticalHeader()->isVisible());
  // Rows are chosen whole, several at once with Shift and Ctrl.
  EXPECT_EQ(list()->selectionBehavior(), QAbstractItemView::SelectRows);
  EXPECT_EQ(list()->selectionMode(), QAbstractItemView::ExtendedSelection);
  // No cell can be edited by typing or by double clicking.
  EXPECT_EQ(list()->editTriggers(), QAbstractItemView::NoEditTriggers);
  // The view's own sorting is off; HeaderClickSortsTheRows… shows that a header click still
  // reorders the rows.
  EXPECT_FALSE(list()->isSortingEnabled());

  // The selected row shows only while the list has the focus.
  const auto selection_shows = [this] {
    // While the highlight colour matches the base colour, a selected row looks like any other.
    const QPalette colours = list()->palette();
    return colours.color(QPalette::Highlight) != colours.color(QPalette::Base);
  };
  // Before the list has had the focus, a selection would not show.
  EXPECT_FALSE(selection_shows());
  list()->setFocus();
  EXPECT_TRUE(selection_shows());
  // Moving the focus away must hide the selection again, not only before the first focus.
  window.control(Control::kSearchKeywordBox)->setFocus();
  EXPECT_FALSE(selection_shows());
}

TEST_F(MainWindowTest, NoteLiesAboveTheProgressBarWithoutBackground) {
  const QWidget* note = window.control(Control::kStatusNote);
  const auto* bar = static_cast<const QProgressBar*>(window.control(Control::kProgressBar));
  EXPECT_FALSE(note->autoFillBackground());
  EXPECT_GT(window.children().indexOf(note), window.children().indexOf(bar));
  EXPECT_EQ(bar->minimum(), 0);
  EXPECT_EQ(bar->maximum(), 100);
  EXPECT_FALSE(bar->isTextVisible());
}

// What a screen reader gets of each control: the table's name and description; the value of
// an edit box, the number in a total and the list's column headers come on top.
TEST_F(MainWindowTest, ScreenReaderAnnouncesEveryControlByTheNameAndDescriptionOfTheTable) {
  const auto announced = [this](Control control, QAccessible::Text text) {
    // Asks Qt's accessibility layer for the control's interface and reads one of its texts, as a
    // screen reader would.
    return QAccessible::queryAccessibleInterface(window.control(control))->text(text);
  };
  for (const ControlDefinition& definition : kControlTable) {
    SCOPED_TRACE(definition.name);
    // Every table entry must carry both texts, and Qt must report them unchanged after conversion
    // from UTF-8.
    EXPECT_FALSE(definition.accessible_name.empty());
    EXPECT_FALSE(definition.accessible_description.empty());
    EXPECT_EQ(announced(definition.control, QAccessible::Name),
              qstring_from_utf8(definition.accessible_name));
    EXPECT_EQ(announced(definition.control, QAccessible::Description),
              qstring_from_utf8(definition.accessible_description));
  }
  // The listing page box starts at "1", which the reader gets as its value.
  EXPECT_EQ(announced(Control::kListingPageBox, QAccessible::Value), "1");
  // A total label's name is the table name, a space and the number, here "主页总页数 37"; once emptied
  // it falls back to the bare name.
  services.write_text(Control::kListingTotalLabel, Property::kText, "37");
  EXPECT_EQ(announced(Control::kListingTotalLabel, QAccessible::Name), qstring("主页总页数 37"));
  services.write_text(Control::kListingTotalLabel, Property::kText, "");
  EXPECT_EQ(announced(Control::kListingTotalLabel, QAccessible::Name), qstring("主页总页数"));

  QAccessibleTableInterface* table =
      QAccessible::queryAccessibleInterface(list())->tableInterface();
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->columnCount(), static_cast<int>(kListColumns.size()));
  for (int column = 0; column < static_cast<int>(kListColumns.size()); ++column) {
    const QString header = qstring_from_utf8(kListColumns[column].header);
    EXPECT_EQ(table->columnDescription(column), header);
    EXPECT_TRUE(announced(Control::kThreadList, QAccessible::Description).contains(header));
  }
}

TEST_F(MainWindowTest, EveryWiredEventReachesItsHandler) {
  // Returns a closure, so the click happens only when its entry is raised. Enabling comes first
  // because 按钮5, 按钮6 and 按钮2 start disabled, and a disabled button takes no click.
  const auto click = [this](Control button) {
    return [this, button] {
      window.control(button)->setEnabled(true);
      QTest::mouseClick(window.control(button), Qt::LeftButton);
    };
  };
  // The same deferral for a key pressed in an edit box or in the list, with optional modifiers.
  const auto key = [this](Control edit, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    return [this, edit, key, modifiers] { QTest::keyClick(window.control(edit), key, modifiers); };
  };
  struct Event {
    const char* what;
    std::function<void()> raise;
    // The exact calls recorded, in order: the handler name, and for key events two numbers.
    std::vector<std::string> handler_calls;
  };
  // Return and keypad Enter both give 13 0, so the keypad modifier is not passed on. The second
  // number is 1 with Ctrl, 2 with Shift and 3 with both, as Ctrl+C, Shift+F10 and Ctrl+Shift+A
  // show; the modifier key's own event already carries its state.
  const Event kEvents[] = {
      {"跳转到", click(Control::kListingJumpButton), {"load_listing_page"}},
      {"listing 上一页", click(Control::kListingPreviousButton), {"previous_listing_page"}},
      {"listing 下一页", click(Control::kListingNextButton), {"next_listing_page"}},
      {"搜索", click(Control::kSearchButton), {"run_title_search"}},
      {"search 下一页", click(Control::kSearchNextButton), {"next_search_page"}},
      {"search 上一页", click(Control::kSearchPreviousButton), {"previous_search_page"}},
      {"Enter in the listing page box",
       key(Control::kListingPageBox, Qt::Key_Return),
       {"listing_page_key_down 13 0"}},
      {"keypad Enter in the listing page box",
       key(Control::kListingPageBox, Qt::Key_Enter, Qt::KeypadModifier),
       {"listing_page_key_down 13 0"}},
      // The modifier keys go down first, each a key of its own.
      {"Ctrl+Shift+A in the search page box",
       key(Control::kSearchPageBox, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier),
       {"search_page_key_down 16 2", "search_page_key_down 17 3", "search_page_key_down 65 3"}},
      {"Enter in the keyword box",
       key(Control::kSearchKeywordBox, Qt::Key_Return),
       {"keyword_key_down 13 0"}},
      {"Enter in the list", key(Control::kThreadList, Qt::Key_Return), {"list_key_down 13 0"}},
      {"Menu in the list", key(Control::kThreadList, Qt::Key_Menu), {"list_key_down 93 0"}},
      {"Shift+F10 in the list",
       key(Control::kThreadList, Qt::Key_F10, Qt::ShiftModifier),
       {"list_key_down 16 2", "list_key_down 121 2"}},
      {"Ctrl+C in the list",
       key(Control::kThreadList, Qt::Key_C, Qt::ControlModifier),
       {"list_key_down 17 1", "list_key_down 67 1"}},
      {"right click in the list",
       [this] {
         // The right click at viewport point (30, 200) reaches show_row_menu even though no rows
         // were filled; whether a row is there is for the handler to judge.
         QTest::mouseClick(list()->viewport(), Qt::RightButton, {}, {30, 200});
       },
       {"show_row_menu"}},
      {"double click in the list",
       [this] {
         // Likewise, a double click on the empty list still reaches open_selected_url.
         QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, {30, 200});
       },
       {"open_selected_url"}},
  };
  for (const Event& event : kEvents) {
    SCOPED_TRACE(event.what);
    // Cleared before each event so that calls from an earlier entry cannot leak into the
    // comparison.
    handlers.calls.clear();
    event.raise();
    EXPECT_EQ(handlers.calls, event.handler_calls);
  }
}

// A focused button is pressed by Enter, by the keypad's Enter and by Space alike.
TEST_F(MainWindowTest, EveryButtonAnswersEnterAndSpace) {
  const std::pair<Control, const char*> kButtons[] = {
      {Control::kListingJumpButton, "load_listing_page"},
      {Control::kListingPreviousButton, "previous_listing_page"},
      {Control::kListingNextButton, "next_listing_page"},
      {Control::kSearchButton, "run_title_search"},
      {Control::kSearchNextButton, "next_search_page"},
      {Control::kSearchPreviousButton, "previous_search_page"},
  };
  for (const auto& [button, handler] : kButtons) {
    SCOPED_TRACE(handler);
    // Enabled and focused first; each key must then give exactly one call, so no button fires on
    // both press and release.
    window.control(button)->setEnabled(true);
    window.control(button)->setFocus();
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
      handlers.calls.clear();
      QTest::keyClick(window.control(button), key);
      EXPECT_EQ(handlers.calls, std::vector<std::string>{handler}) << key;
    }
  }
}

// Tab runs through the controls as they read: the keyword search left to right, the listing
// left to right, then the list, and round again.
TEST_F(MainWindowTest, TabRunsThroughTheControlsAsLaidOut) {
  // The run starts and ends at 编辑框2, which shows that Tab wraps; labels, group boxes and the
  // status note never appear, since they are no tab stops.
  const char* const kOrder[] = {"编辑框2", "按钮4", "按钮5",   "按钮6",       "编辑框3", "按钮2",
                                "按钮3",   "按钮1", "编辑框1", "超级列表框1", "编辑框2"};
  // Tab skips disabled widgets, so the three buttons that start disabled are enabled to keep them
  // in the run.
  window.control(Control::kSearchPreviousButton)->setEnabled(true);
  window.control(Control::kSearchNextButton)->setEnabled(true);
  window.control(Control::kListingPreviousButton)->setEnabled(true);
  window.control(Control::kSearchKeywordBox)->setFocus();
  QStringList visited{QApplication::focusWidget()->objectName()};
  for (size_t i = 1; i < std::size(kOrder); ++i) {
    // Tab goes to whichever widget has the focus, as a user's key would.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    visited << QApplication::focusWidget()->objectName();
  }
  QStringList expected;
  for (const char* name : kOrder) expected << qstring(name);
  EXPECT_EQ(visited, expected);
}

// A menu asked for from the keyboard pops up under the selected row, wherever the pointer is;
// without a selected row, at the top of the rows.
TEST_F(MainWindowTest, KeyboardRowMenuPopsUpAtTheSelectedRow) {
  // Two rows give row 1 a real place on screen.
  fill_two_rows();
  // The handler answers the Menu key, the same 93 0 as in the event test, by asking for the menu,
  // as the list's key handler would.
  handlers.on_call = [this](const std::string& call) {
    if (call == "list_key_down 93 0") services.pop_up_menu(Menu::kRowMenu, true);
  };
  // The pointer is parked at window point (500, 10), away from the list, so a menu that followed
  // the pointer would land elsewhere and fail the check.
  QCursor::setPos(window.mapToGlobal(QPoint(500, 10)));
  list()->setFocus();
  // For row 1 the menu is expected at the viewport's left edge just below that row, at its top
  // plus its height; for -1, with no selection, at the viewport's top-left corner.
  for (const int32_t row : {1, -1}) {
    SCOPED_TRACE(row);
    services.write_integer(Control::kThreadList, Property::kSelectedRow, row);
    const QPoint expected = list()->viewport()->mapToGlobal(
        row < 0 ? QPoint(0, 0)
                : QPoint(0, list()->rowViewportPosition(row) + list()->rowHeight(row)));
    QPoint menu_place;
    // Fires once the popup's own loop is running; records where the popup opened and closes it
    // with Escape so the keyClick below returns. A failed ASSERT here leaves only the lambda, and
    // the null menu_place then fails the EXPECT.
    QTimer::singleShot(0, [&] {
      QWidget* menu = QApplication::activePopupWidget();
      ASSERT_NE(menu, nullptr);
      menu_place = menu->pos();
      QTest::keyClick(menu, Qt::Key_Escape);
    });
    // Returns only after the popup has closed.
    QTest::keyClick(list(), Qt::Key_Menu);
    EXPECT_EQ(menu_place, expected);
  }
}

// Ctrl+C in the list leaves the clipboard to its handler: the list itself copies no cell.
TEST_F(MainWindowTest, CtrlCInTheListCopiesNoCellOfItsOwn) {
  fill_two_rows();
  list()->setFocus();
  // Selects row 0 and puts the current cell on its title, so a view that copied the current cell
  // would have text to copy.
  services.write_integer(Control::kThreadList, Property::kSelectedRow, 0);
  list()->setCurrentIndex(list()->model()->index(0, 1));
  // A known text set beforehand shows whether anything wrote to the clipboard.
  QGuiApplication::clipboard()->setText("before");
  QTest::keyClick(list(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");
  EXPECT_EQ(handlers.calls.back(), "list_key_down 67 1");
}

// Enlarged, the window gives all the extra room to the list and its title column; the group
// boxes stay, and the progress bar with its note stays below the list. Column widths the user
// dragged stay through the resize and through a new page of rows.
TEST_F(MainWindowTest, EnlargingGivesAllTheRoomToTheListAndItsTitleColumn) {
  fill_two_rows();
  QHeaderView* header = list()->horizontalHeader();
  // Right edge of the author column's section in header viewport pixels: its position plus its
  // width, less one.
  const int author_edge = header->sectionViewportPosition(3) + header->sectionSize(3) - 1;
  // Dragging that edge 30 pixels to the right widens the author column from 100 to 130, a width of
  // the user's own that must survive what follows.
  QTest::mousePress(header->viewport(), Qt::LeftButton, {}, {author_edge, header->height() / 2});
  QTest::mouseMove(header->viewport(), {author_edge + 30, header->height() / 2});
  QTest::mouseRelease(header->viewport(), Qt::LeftButton, {},
                      {author_edge + 30, header->height() / 2});
  ASSERT_EQ(list()->columnWidth(3), 130);

  // Each control's geometry before the resize, relative to its own parent.
  std::map<Control, QRect> before;
  for (const ControlDefinition& definition : kControlTable) {
    before[definition.control] = window.control(definition.control)->geometry();
  }
  // Grows the window by 300 wide and 200 high; processEvents delivers the resize before the
  // checks.
  window.resize(window.size() + QSize(300, 200));
  QApplication::processEvents();
  const std::set<Control> kMovingRight = {
      Control::kSearchButton,        Control::kSearchNextButton, Control::kSearchPreviousButton,
      Control::kSearchPageBox,       Control::kSearchSlashLabel, Control::kSearchTotalLabel,
      Control::kSearchPageUnitLabel, Control::kListingGroup};
  for (const ControlDefinition& definition : kControlTable) {
    SCOPED_TRACE(definition.name);
    QRect expected = before[definition.control];
    // The list takes both extra amounts. The bar and note move down 200 and widen by 300. The
    // search group, keyword box and list caption widen by 300. The search controls right of the
    // keyword box, and the whole listing group, shift 300 right. Every other control keeps its
    // place.
    switch (definition.control) {
      case Control::kThreadList:
        expected.adjust(0, 0, 300, 200);
        break;
      case Control::kProgressBar:
      case Control::kStatusNote:
        expected.adjust(0, 200, 300, 200);
        break;
      case Control::kSearchGroup:
      case Control::kSearchKeywordBox:
      case Control::kListCaption:
        expected.adjust(0, 0, 300, 0);
        break;
      default:
        if (kMovingRight.contains(definition.control)) expected.translate(300, 0);
    }
    EXPECT_EQ(window.control(definition.control)->geometry(), expected);
  }
  // Only the title column takes the extra 300; the dragged author width stays 130.
  const int kWidths[] = {40, 170 + 300, 250, 130};
  for (int column = 0; column < 4; ++column)
    EXPECT_EQ(list()->columnWidth(column), kWidths[column]);

  // A new page of rows must not reset the column widths.
  services.delete_all_rows(Control::kThreadList);
  fill_two_rows();
  window.showMaximized();
  QApplication::processEvents();
  // How much larger the maximised window is than the 720 by 430 layout; the list and the title
  // column must grow by exactly that.
  const QSize extra = window.size() - QSize(720, 430);
  EXPECT_TRUE(window.isMaximized());
  EXPECT_EQ(list()->size(), QSize(705, 304) + extra);
  EXPECT_EQ(list()->columnWidth(1), 170 + extra.width());
  window.showNormal();
  // Back at the layout size, the title column returns to 170 while the author column keeps 130.
  window.resize(720, 430);
  QApplication::processEvents();
  for (int column = 0; column < 4; ++column) {
    EXPECT_EQ(list()->columnWidth(column), (std::array{40, 170, 250, 130})[column]);
  }
  // A request below the minimum is clamped to 720 by 430.
  window.resize(100, 100);
  EXPECT_EQ(window.size(), QSize(720, 430));
}

// At the laid-out size and maximised, no two controls of a container overlap, every control
// stays inside its container, the page boxes show five digits and the totals nine, the largest
// count the program takes.
TEST_F(MainWindowTest, ControlsHaveRoomForRealNumbersAndNeverOverlap) {
  // The widest contents the program takes are written first, the way the handlers would write
  // them.
  services.write_text(Control::kListingPageBox, Property::kText, "12345");
  services.write_text(Control::kSearchPageBox, Property::kText, "12345");
  services.write_text(Control::kListingTotalLabel, Property::kText, "999999999");
  services.write_text(Control::kSearchTotalLabel, Property::kText, "999999999");
  // The same checks run at the layout size and again maximised.
  for (const bool maximised : {false, true}) {
    SCOPED_TRACE(maximised ? "maximised" : "laid-out size");
    if (maximised) window.showMaximized();
    QApplication::processEvents();
    for (const ControlDefinition& a : kControlTable) {
      const QWidget* first = window.control(a.control);
      // Each control lies inside its parent's rect, in the parent's coordinates.
      EXPECT_TRUE(first->parentWidget()->rect().contains(first->geometry())) << a.name;
      for (const ControlDefinition& b : kControlTable) {
        const QWidget* second = window.control(b.control);
        // Skipping a.control >= b.control leaves out each control against itself and checks every
        // pair once; only siblings are compared, since geometries are relative to the parent.
        if (a.control >= b.control || first->parentWidget() != second->parentWidget()) continue;
        // The note is drawn over the progress bar on purpose.
        if (a.kind == ControlKind::kTransparentLabel || b.kind == ControlKind::kTransparentLabel) {
          continue;
        }
        EXPECT_FALSE(first->geometry().intersects(second->geometry())) << a.name << " " << b.name;
      }
    }
    for (Control box : {Control::kListingPageBox, Control::kSearchPageBox}) {
      const auto* edit = static_cast<const QLineEdit*>(window.control(box));
      // The box's text area, its contents less its text margins, must fit five digits plus four
      // pixels.
      const QRect text_area = edit->contentsRect() - edit->textMargins();
      EXPECT_GE(text_area.width(), edit->fontMetrics().horizontalAdvance("12345") + 4);
    }
    for (Control total : {Control::kListingTotalLabel, Control::kSearchTotalLabel}) {
      const auto* label = static_cast<const QLabel*>(window.control(total));
      EXPECT_GE(label->contentsRect().width(), label->fontMetrics().horizontalAdvance("999999999"));
    }
    // The cancel button, shown over the progress bar during a load, keeps off the list.
    const QRect cancel = window.findChild<QPushButton*>("cancel_button")->geometry();
    // The cancel button is hidden until a load starts, but its place is checked now.
    EXPECT_FALSE(cancel.intersects(list()->geometry()));
    EXPECT_FALSE(cancel.intersects(window.control(Control::kStatusNote)->geometry()));
  }
  window.showNormal();
}

// While a page downloads the bar shows the share of it received, or runs as a busy bar while its
// length is unknown; the fill that follows moves it by rows again.
TEST_F(MainWindowTest, ProgressBarFollowsTheDownloadThenTheFill) {
  const auto* bar = static_cast<const QProgressBar*>(window.control(Control::kProgressBar));
  // 250 of 1000 bytes: the range stays 0 to 100 and the value is 250 * 100 / 1000 = 25.
  services.show_download_progress(250, 1000);
  EXPECT_EQ(bar->maximum(), 100);
  EXPECT_EQ(bar->value(), 25);
  // More received than announced: the value stops at 100.
  services.show_download_progress(2000, 1000);
  EXPECT_EQ(bar->value(), 100);
  // With the length unknown, a maximum of 0 gives Qt's busy bar.
  services.show_download_progress(10, std::nullopt);
  EXPECT_EQ(bar->maximum(), 0);  // busy
  // Writing a position, as the fill does, puts the range back to 0..100.
  services.write_integer(Control::kProgressBar, Property::kPosition, 40);
  EXPECT_EQ(bar->maximum(), 100);
  EXPECT_EQ(bar->value(), 40);
}

// The labels of each group read on one line with nothing painted behind them.
TEST_F(MainWindowTest, LabelsShareTheirGroupsTextLineAndPaintNoBackground) {
  const Control kLabels[] = {Control::kSearchSlashLabel,    Control::kSearchTotalLabel,
                             Control::kSearchPageUnitLabel, Control::kListingSlashLabel,
                             Control::kListingTotalLabel,   Control::kListingPageUnitLabel};
  // One entry per distinct text top; a set of size one means all six labels, in both groups, start
  // their text at the same window height.
  std::set<int> text_tops;
  for (Control label : kLabels) {
    const QWidget* widget = window.control(label);
    // The contents' top-left is mapped to window coordinates, so labels in different groups can be
    // compared.
    text_tops.insert(widget->mapTo(&window, widget->contentsRect().topLeft()).y());
    // Each label is tall enough for a line of its font.
    EXPECT_GE(widget->contentsRect().height(), widget->fontMetrics().height());
  }
  EXPECT_EQ(text_tops.size(), 1u);

  // Emptied so that only a background could show in the grabs.
  for (Control label : kLabels) services.write_text(label, Property::kText, "");
  for (Control group : {Control::kSearchGroup, Control::kListingGroup}) {
    QWidget* box = window.control(group);
    // The group box is grabbed with the labels shown and with them hidden; equal images mean the
    // empty labels paint nothing over the box.
    const QImage with_labels = box->grab().toImage();
    for (Control label : kLabels) window.control(label)->hide();
    const QImage without_labels = box->grab().toImage();
    for (Control label : kLabels) window.control(label)->show();
    EXPECT_EQ(with_labels, without_labels) << definition_of(group).name;
  }
}

// The item chosen in the popup runs its handler only after the handler that popped it up.
TEST_F(MainWindowTest, RowMenuChoiceRunsAfterTheMenuHandlerReturns) {
  struct Case {
    const char* what;
    bool items_enabled;
    std::vector<Qt::Key> keys;
    std::vector<std::string> calls;
  };
  // Keys go to the menu while it is up. One Down reaches the first item, the URL opener; two reach
  // the second, the URL copier. With items greyed out, Down and Return choose nothing and Escape
  // closes the menu.
  const Case kCases[] = {
      {"go to the URL",
       true,
       {Qt::Key_Down, Qt::Key_Return},
       {"show_row_menu", "menu closed", "open_selected_url"}},
      {"copy the URL",
       true,
       {Qt::Key_Down, Qt::Key_Down, Qt::Key_Return},
       {"show_row_menu", "menu closed", "copy_selected_url"}},
      {"closed without a choice", true, {Qt::Key_Escape}, {"show_row_menu", "menu closed"}},
      {"greyed-out items cannot be chosen",
       false,
       {Qt::Key_Down, Qt::Key_Return, Qt::Key_Escape},
       {"show_row_menu", "menu closed"}},
  };
  bool items_enabled = true;
  // Records "menu closed" after pop_up_menu returns, so that call coming before the chosen item's
  // handler proves the choice runs only after the menu's own handler has ended.
  handlers.on_call = [this, &items_enabled](const std::string& call) {
    if (call != "show_row_menu") return;
    services.pop_up_menu(Menu::kRowMenu, items_enabled);
    handlers.calls.push_back("menu closed");
  };
  // Window point (120, 200), over the list, where the right click lands.
  const QPoint pointer = window.mapToGlobal(QPoint(120, 200));
  QCursor::setPos(pointer);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    handlers.calls.clear();
    items_enabled = c.items_enabled;
    QPoint menu_place;
    // Fires inside the popup's loop, once the popup is active.
    QTimer::singleShot(0, [&] {
      QWidget* menu = QApplication::activePopupWidget();
      ASSERT_NE(menu, nullptr);
      menu_place = menu->pos();
      for (Qt::Key key : c.keys) QTest::keyClick(menu, key);
    });
    QTest::mouseClick(list()->viewport(), Qt::RightButton, {},
                      list()->viewport()->mapFromGlobal(pointer));
    // Runs the chosen item's handler, which was still queued when the right click returned.
    QApplication::processEvents();
    EXPECT_EQ(handlers.calls, c.calls);
    // The menu's top-left lies 3 pixels right of and 3 below the pointer.
    EXPECT_EQ(menu_place, QCursor::pos() + QPoint(3, 3));
  }
}

TEST_F(MainWindowTest, IntegerBoxRewritesItsTextWhenItLosesTheFocus) {
  struct Case {
    // Written through services before the box takes the focus.
    const char* written;  // by the program, before the box takes the focus
    const char* typed;
    const char* pasted;
    const char* before_focus_loss;
    const char* after_focus_loss;
  };
  // "a" typed after "1" is refused. "007" stays while focused and becomes "7", while "0" becomes
  // empty. "." is refused, so "1.5-2" shows "15-2", read as 15. A pasted "12ab" gets in untouched
  // and ends as 12. Values past 32 bits clamp to 2147483647 or -2147483648. Leading blanks and a
  // plus sign are skipped before 42.
  const Case kCases[] = {
      {"1", "a", "", "1", "1"},
      {"", "-5", "", "-5", "-5"},
      {"", "007", "", "007", "7"},
      {"", "0", "", "0", ""},
      {"", "1.5-2", "", "15-2", "15"},
      {"", "", "12ab", "12ab", "12"},
      {"", "99999999999", "", "99999999999", "2147483647"},
      {"", "-99999999999", "", "-99999999999", "-2147483648"},
      {"abc", "", "", "abc", ""},
      {" \t+42x", "", "", " \t+42x", "42"},
  };
  QLineEdit* box = edit(Control::kListingPageBox);
  // Filled by the jump button's handler, which reads the box the way the real handler would.
  Text read_by_handler;
  handlers.on_call = [&](const std::string& call) {
    if (call == "load_listing_page")
      read_by_handler = services.read_text(Control::kListingPageBox, Property::kText);
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.typed);
    services.write_text(Control::kListingPageBox, Property::kText, c.written);
    box->setFocus();
    // End first, so typing appends to the written text.
    QTest::keyClick(box, Qt::Key_End);
    QTest::keyClicks(box, c.typed);
    if (*c.pasted != '\0') {
      QGuiApplication::clipboard()->setText(c.pasted);
      QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    }
    EXPECT_EQ(box->text(), qstring(c.before_focus_loss));
    // Clicking the jump button takes the focus from the box first, so the rewrite is done before
    // the handler reads.
    QTest::mouseClick(window.control(Control::kListingJumpButton), Qt::LeftButton);
    EXPECT_EQ(read_by_handler, c.after_focus_loss);
    EXPECT_EQ(box->text(), qstring(c.after_focus_loss));
  }
}

TEST_F(MainWindowTest, IntegerBoxPutsTheCaretAtTheStartOfTheFormerSelection) {
  QLineEdit* box = edit(Control::kListingPageBox);
  services.write_text(Control::kListingPageBox, Property::kText, "0042");
  box->setFocus();
  // Selects "04" from index 1. On focus loss "0042" becomes "42", and the caret goes to 1, where
  // the selection started.
  box->setSelection(1, 2);
  window.control(Control::kListingNextButton)->setFocus();
  EXPECT_EQ(box->text(), "42");
  EXPECT_EQ(box->cursorPosition(), 1);
}

TEST_F(MainWindowTest, EnterInTheIntegerBoxKeepsTheFocusAndTheTextAsTyped) {
  QLineEdit* box = edit(Control::kListingPageBox);
  Text read_by_handler;
  handlers.on_call = [&](const std::string& call) {
    if (call == "listing_page_key_down 13 0") {
      read_by_handler = services.read_text(Control::kListingPageBox, Property::kText);
    }
  };
  box->setFocus();
  box->clear();
  QTest::keyClicks(box, "007");
  // Enter passes the text as typed to the key handler; the focus stays in the box, so no rewrite
  // happens.
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_EQ(read_by_handler, "007");
  EXPECT_EQ(QApplication::focusWidget(), box);
  EXPECT_EQ(box->text(), "007");
}

// A header click sorts the rows, which the handlers then read in their new order; a header
// dragged elsewhere changes no column's index.
TEST_F(MainWindowTest, HeaderClickSortsTheRowsAndDragChangesNoColumnIndex) {
  fill_two_rows();
  QHeaderView* header = list()->horizontalHeader();
  // Centre of a header section, in header viewport coordinates.
  const auto section_centre = [header](int column) {
    return QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                  header->height() / 2);
  };

  // The first click on the title header leaves 第一帖 on top and the second reverses the order.
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, section_centre(1));
  EXPECT_EQ(services.cell_text(Control::kThreadList, 0, 1), gbk_from_utf8("第一帖"));
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, section_centre(1));
  EXPECT_EQ(services.cell_text(Control::kThreadList, 0, 1), gbk_from_utf8("第二帖"));
  // The index cell "2" travels with its title, so whole rows move, and afterwards no row is
  // selected.
  EXPECT_EQ(services.cell_text(Control::kThreadList, 0, 0), "2");
  EXPECT_EQ(services.read_integer(Control::kThreadList, Property::kSelectedRow), -1);
  // The cells in sorted order, to compare after the drag.
  const std::vector<Text> cells = all_cells();

  // Dragging the URL header to the left edge moves it only on screen. Its visual index becomes 0,
  // while reads, writes and header data still use column 2.
  QTest::mousePress(header->viewport(), Qt::LeftButton, {}, section_centre(2));
  QTest::mouseMove(header->viewport(), section_centre(2) - QPoint(40, 0));
  QTest::mouseMove(header->viewport(), QPoint(5, header->height() / 2));
  QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, QPoint(5, header->height() / 2));
  EXPECT_EQ(header->visualIndex(2), 0);  // the URL column now shows first
  EXPECT_EQ(all_cells(), cells);
  services.set_cell_text(Control::kThreadList, 1, 2, "http://127.0.0.1/moved");
  EXPECT_EQ(list()->model()->index(1, 2).data().toString(), "http://127.0.0.1/moved");
  EXPECT_EQ(list()->model()->headerData(2, Qt::Horizontal).toString(), qstring("网址"));
  // Neither the clicks nor the drag called any handler.
  EXPECT_TRUE(handlers.calls.empty());
}

// Rows clicked with Ctrl and Shift are all selected, and the handlers get every one of them.
TEST_F(MainWindowTest, CtrlAndShiftClicksSelectSeveralRowsForTheHandlers) {
  fill_two_rows();
  // A third row with index "3" and no other text.
  services.append_row(Control::kThreadList, "3");
  const auto row_centre = [this](int32_t row) {
    return list()->visualRect(list()->model()->index(row, 1)).center();
  };
  QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, row_centre(0));
  // Clicking row 0 and then Shift-clicking row 2 selects rows 0 to 2; a Ctrl-click on row 1 then
  // drops only that row.
  QTest::mouseClick(list()->viewport(), Qt::LeftButton, Qt::ShiftModifier, row_centre(2));
  EXPECT_EQ(services.selected_rows(Control::kThreadList), (std::vector<int32_t>{0, 1, 2}));
  QTest::mouseClick(list()->viewport(), Qt::LeftButton, Qt::ControlModifier, row_centre(1));
  EXPECT_EQ(services.selected_rows(Control::kThreadList), (std::vector<int32_t>{0, 2}));
  services.show_row_visited(Control::kThreadList, 1);
  // Marking row 1 visited through services shows on the list, which reports it through is_visited.
  EXPECT_TRUE(list()->is_visited(1));
}

// What the window remembers comes back in the next: its size, the list's columns, the keyword
// box's text and the keywords searched for, offered while typing.
TEST_F(MainWindowTest, RememberedWindowComesBackInTheNextRun) {
  ProgramMemory remembered;
  window.resize(800, 500);
  list()->setColumnWidth(4, 66);
  edit(Control::kSearchKeywordBox)->setText(qstring("源码"));
  services.remember_search_keyword(gbk_from_utf8("json"));
  services.remember_search_keyword(gbk_from_utf8("网络"));
  services.remember_visited_thread("12");
  EXPECT_TRUE(services.is_thread_visited("12"));
  EXPECT_FALSE(services.is_thread_visited("13"));
  // keep_window writes the window's state into memory; the copy is what the next run starts from.
  keep_window(window, memory);
  remembered = memory;

  MainWindow next;
  // recall_window comes before load, since load shows the window at the remembered geometry.
  recall_window(next, remembered);
  RecordingEventHandlers next_handlers;
  next.load(next_handlers);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&next));
  EXPECT_EQ(next.size(), QSize(800, 500));
  EXPECT_EQ(next.report_list(Control::kThreadList)->columnWidth(4), 66);
  auto* box = static_cast<QLineEdit*>(next.control(Control::kSearchKeywordBox));
  EXPECT_EQ(box->text(), qstring("源码"));
  ASSERT_NE(box->completer(), nullptr);
  // The prefix "J" completes to "json", so completion ignores case.
  box->completer()->setCompletionPrefix("J");
  EXPECT_EQ(box->completer()->currentCompletion(), "json");
  // Keywords are kept newest first: 网络, searched last, comes before json.
  EXPECT_EQ(remembered.keywords, (QStringList{qstring("网络"), "json"}));
  EXPECT_TRUE(remembered.visited.contains("12"));
}

// The fake the handler tests use and the real window start alike and keep rows alike.
TEST_F(MainWindowTest, FakeAndRealWindowStartAsLaidOutAndKeepRowsAlike) {
  FakeWindow fake;
  // The same checks run on both, through the WindowServices interface alone.
  for (WindowServices* window_services : std::array<WindowServices*, 2>{&fake, &services}) {
    WindowServices& w = *window_services;
    SCOPED_TRACE(window_services == &fake ? "fake window" : "real window");
    for (const ExpectedControl& expected : kExpectedControls) {
      SCOPED_TRACE(expected.name);
      const Control control = control_numbered(expected.number);
      EXPECT_EQ(w.read_text(control, Property::kText), gbk_from_utf8(expected.text));
      EXPECT_EQ(w.is_enabled(control), !expected.disabled);
    }
    constexpr Control kList = Control::kThreadList;
    constexpr Control kBar = Control::kProgressBar;
    EXPECT_EQ(w.read_integer(kBar, Property::kPosition), 0);
    EXPECT_EQ(w.read_integer(kList, Property::kSelectedRow), -1);
    EXPECT_EQ(w.row_count(kList), 0);

    EXPECT_EQ(w.append_row(kList, "1"), 0);
    EXPECT_EQ(w.append_row(kList, "2"), 1);
    w.set_cell_text(kList, 1, 2, "http://127.0.0.1/thread-2-1-1.html");
    // Row 2 does not exist, and the column index equals the column count, one past the last; the
    // later reads show both writes were ignored.
    w.set_cell_text(kList, 2, 0, "no such row");
    w.set_cell_text(kList, 0, static_cast<int32_t>(kListColumns.size()), "no such column");
    EXPECT_EQ(w.row_count(kList), 2);
    EXPECT_EQ(w.cell_text(kList, 1, 0), "2");
    EXPECT_EQ(w.cell_text(kList, 1, 2), "http://127.0.0.1/thread-2-1-1.html");
    EXPECT_EQ(w.cell_text(kList, 0, 1), "");
    // Reading a cell out of range, or one never written, gives "".
    EXPECT_EQ(w.cell_text(kList, -1, 2), "");
    EXPECT_EQ(w.cell_text(kList, 2, 0), "");

    w.write_integer(kList, Property::kSelectedRow, 1);
    EXPECT_EQ(w.read_integer(kList, Property::kSelectedRow), 1);
    // Selecting a row past the end leaves no selection, -1.
    w.write_integer(kList, Property::kSelectedRow, 2);
    EXPECT_EQ(w.read_integer(kList, Property::kSelectedRow), -1);
    w.write_integer(kList, Property::kSelectedRow, 0);
    // Deleting the rows also clears the selection.
    w.delete_all_rows(kList);
    EXPECT_EQ(w.row_count(kList), 0);
    EXPECT_EQ(w.read_integer(kList, Property::kSelectedRow), -1);
    EXPECT_EQ(w.append_row(kList, "1"), 0);
    EXPECT_EQ(w.cell_text(kList, 0, 2), "");  // nothing of the deleted rows comes back
    // A display cell takes UTF-16 and reads back as GBK, a character GBK lacks as "?".
    w.set_cell_display_text(kList, 0, 1, u"标题\U0001F600", u"");
    EXPECT_EQ(w.cell_text(kList, 0, 1), gbk_from_utf8("标题?"));
    // Only web addresses are handed to the browser.
    EXPECT_FALSE(w.open_url("file:///etc/passwd"));

    // The position is clamped at 100.
    w.write_integer(kBar, Property::kPosition, 150);
    EXPECT_EQ(w.read_integer(kBar, Property::kPosition), 100);
    // The bar holds no text: the write is ignored and it reads "".
    w.write_text(kBar, Property::kText, "no text here");
    EXPECT_EQ(w.read_text(kBar, Property::kText), "");
    w.set_enabled(Control::kListingPreviousButton, true);
    EXPECT_TRUE(w.is_enabled(Control::kListingPreviousButton));
    // Full-width digits are kept as given.
    w.write_text(Control::kListingTotalLabel, Property::kText, gbk_from_utf8("３７"));
    EXPECT_EQ(w.read_text(Control::kListingTotalLabel, Property::kText), gbk_from_utf8("３７"));
  }
}

// A title shows over itself as its tooltip, an author has none; a cell given no tooltip shows
// none, not its own text.
TEST_F(MainWindowTest, DisplayCellShowsTheTooltipItWasGiven) {
  struct Case {
    const char* what;
    std::u16string text;
    std::u16string tooltip;
  };
  const Case kCases[] = {
      {"its own text", u"标题", u"标题"},
      {"another text", u"标题", u"完整标题"},
      {"none", u"作者", u""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // Each case appends a new row, so rows 0, 1 and 2 are used in turn.
    const int32_t row = services.append_row(Control::kThreadList, "1");
    services.set_cell_display_text(Control::kThreadList, row, 1, c.text, c.tooltip);
    const QModelIndex index = list()->model()->index(row, 1);
    EXPECT_EQ(index.data(Qt::DisplayRole).toString(), QString::fromStdU16String(c.text));
    // The tooltip role holds exactly the tooltip given, empty included, never the cell's own text.
    EXPECT_EQ(index.data(Qt::ToolTipRole).toString(), QString::fromStdU16String(c.tooltip));
  }
}

// Qt's own texts come in Chinese whatever the locale, and the window's font has the glyphs of
// every Chinese text the window shows.
TEST_F(MainWindowTest, QtOwnTextsAreChineseAndTheFontDrawsChinese) {
  // Qt's standard context menu for a line edit; the caller owns it, and the unique_ptr deletes it
  // when the test ends.
  const std::unique_ptr<QMenu> menu(edit(Control::kSearchKeywordBox)->createStandardContextMenu());
  QStringList items;
  for (const QAction* action : menu->actions()) {
    // Separators are skipped and the shortcut text after the tab is cut off, leaving the item
    // names.
    if (!action->isSeparator()) items << action->text().section('\t', 0, 0);
  }
  EXPECT_EQ(items, (QStringList{qstring("撤消(&U)"), qstring("重做(&R)"), qstring("剪切(&T)"),
                                qstring("复制(&C)"), qstring("粘贴(&P)"), qstring("删除"),
                                qstring("全选")}));

  // QFontInfo reports the family actually in use, not the one asked for.
  const QFontInfo font(window.control(Control::kSearchButton)->font());
  EXPECT_TRUE(font.family() == "WenQuanYi Micro Hei" || font.family() == "Noto Sans CJK SC")
      << font.family().toStdString();
  const QFontMetrics metrics(window.control(Control::kSearchButton)->font());
  for (const char* text : {"澄舟论坛源码分享", "关键字搜索获取完成共条信息跳转到网址复制"}) {
    // Every character of the two sample texts must have a glyph in that font.
    for (const QChar character : qstring(text)) EXPECT_TRUE(metrics.inFont(character));
  }
}

// Puts an xdg-open of the test's own first on the search path while it lives: one that writes
// each argument it is given on a line of a file and ends with a status, or none at all.
class OpenerOnPath {
 public:
  explicit OpenerOnPath(std::optional<int> exit_status, int seconds_before = 0)
      : path_before_(qgetenv("PATH")) {
    if (exit_status) {
      QFile script(folder_.filePath("xdg-open"));
      EXPECT_TRUE(script.open(QIODevice::WriteOnly));
      // Writes a shell script named xdg-open that sleeps seconds_before, appends each argument on
      // its own line to the arguments file and exits with the given status.
      script.write(
          QString("#!/bin/sh\nsleep %1\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '%2'; "
                  "done\nexit %3\n")
              .arg(seconds_before)
              .arg(arguments_file())
              .arg(*exit_status)
              .toUtf8());
      // Only the owner may read, write and run the script.
      script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // Without an opener of its own, nothing else on the path may stand in for one.
    qputenv("PATH",
            exit_status ? folder_.path().toUtf8() + ':' + path_before_ : folder_.path().toUtf8());
  }
  // Puts the PATH back, whatever the test did in between.
  ~OpenerOnPath() { qputenv("PATH", path_before_); }
  // Copying is deleted so that only one object restores PATH and owns the folder.
  OpenerOnPath(const OpenerOnPath&) = delete;
  OpenerOnPath& operator=(const OpenerOnPath&) = delete;

  QString arguments_file() const { return folder_.filePath("arguments"); }
  QStringList arguments() const {
    QFile file(arguments_file());
    // No file means the script never ran or got no arguments: an empty list.
    if (!file.open(QIODevice::ReadOnly)) return {};
    // SkipEmptyParts drops the empty piece after the last newline.
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
  }

 private:
  // Removed with its contents when the object ends.
  QTemporaryDir folder_;
  QByteArray path_before_;
};

TEST_F(MainWindowTest, MessageBoxAndClipboardGetWhatTheHandlersHandOver) {
  QString caption;
  QString text;
  QString button;
  bool has_icon = true;
  // The message box runs modally. The zero-delay timer fires inside its loop, reads the box and
  // accepts it, so show_message returns.
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    caption = box->windowTitle();
    text = box->text();
    button = box->button(QMessageBox::Ok)->text();
    has_icon = box->icon() != QMessageBox::NoIcon;
    box->accept();
  });
  // GBK text in, shown as Unicode in the box.
  services.show_message(gbk_from_utf8("完成复制"));
  EXPECT_EQ(caption, qstring("信息："));
  EXPECT_EQ(text, qstring("完成复制"));
  EXPECT_EQ(button, qstring("确定"));
  EXPECT_FALSE(has_icon);

  // The clipboard gets the Unicode form of the GBK text it is handed.
  services.set_clipboard_text(gbk_from_utf8("http://127.0.0.1/帖子"));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), qstring("http://127.0.0.1/帖子"));
}

// Web addresses go to the desktop's opener, nothing else does; whether a browser could be
// started is known from the opener: missing, or ending in failure, it could not.
TEST_F(MainWindowTest, BrowserGetsWebAddressesAndSaysWhetherItStarted) {
  struct Case {
    const char* what;
    std::optional<int> opener_status;  // none: no opener at all
    const char* url;
    bool want_opened;
    QStringList want_arguments;
  };
  // The file address, the script address and the empty one reach no opener. A failing opener
  // (status 3) still gets the URL, yet open_url reports false. With no opener on the path it
  // reports false and nothing is recorded.
  const Case kCases[] = {
      {"http",
       0,
       "http://127.0.0.1/thread-1-1-1.html",
       true,
       {"http://127.0.0.1/thread-1-1-1.html"}},
      {"https", 0, "https://127.0.0.1/a", true, {"https://127.0.0.1/a"}},
      {"a file", 0, "file:///etc/passwd", false, {}},
      {"a script", 0, "javascript:alert(1)", false, {}},
      {"nothing", 0, "", false, {}},
      {"an opener that fails", 3, "http://127.0.0.1/b", false, {"http://127.0.0.1/b"}},
      {"no opener", std::nullopt, "http://127.0.0.1/c", false, {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // A fresh script and PATH for each case, restored when the case ends.
    const OpenerOnPath opener(c.opener_status);
    EXPECT_EQ(services.open_url(c.url), c.want_opened);
    EXPECT_EQ(opener.arguments(), c.want_arguments);
  }
}

// An opener that runs the browser and waits for it is taken to have started it, within a moment.
TEST_F(MainWindowTest, OpenerStillRunningAfterAMomentHasStartedTheBrowser) {
  // The script sleeps 5 seconds before exiting with 0; the call must return true well before that,
  // within kOpenerVerdictTime plus a second.
  const OpenerOnPath opener(0, 5);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(services.open_url("http://127.0.0.1/thread-1-1-1.html"));
  EXPECT_LT(std::chrono::steady_clock::now() - start, kOpenerVerdictTime + std::chrono::seconds(1));
}

// A page chooses the text of a row's address, so it must reach the desktop's opener whole, as
// one URL: a shell command line would split it at ";" and run what "$(...)" and "`...`" hold.
TEST_F(MainWindowTest, AddressWithShellMetacharactersReachesTheOpenerWhole) {
  const Text query = "h=a;touch${IFS}x|id&`id`$(id)'\"<> b";
  const OpenerOnPath opener(0);
  EXPECT_TRUE(services.open_url("http://127.0.0.1/thread-1.html?" + query));
  // Exactly one argument, so the address was not split anywhere.
  ASSERT_EQ(opener.arguments().size(), 1);
  const QUrl handed_over(opener.arguments()[0]);
  EXPECT_EQ(handed_over.path(), "/thread-1.html");
  // The decoded query equals the text given; fromLatin1 is enough because the text is ASCII.
  EXPECT_EQ(handed_over.query(QUrl::FullyDecoded), QString::fromLatin1(query));
}

}  // namespace

}  // namespace app
