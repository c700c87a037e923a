#include "app/handler_runner.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/allocator_policy.h"
#include "app/main_window.h"
#include "app/qt_window_services.h"
#include "app/report_list.h"
#include "testing/doubles/recording_event_handlers.h"
#include "testing/loopback/loopback_fixtures.h"
#include "testing/measures/resident_memory.h"
#include "web/curl_internet_client.h"
#include "web/fetch_web_page.h"

namespace app {

using test_support::kResidentFiguresSkewed;
using test_support::LoopbackHttpServer;
using test_support::RecordingEventHandlers;
using test_support::serve_in_pieces;
using test_support::status_kilobytes;
using web::CurlInternetClient;
using web::fetch_web_page;
using window::Control;

namespace {

using namespace std::chrono_literals;

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
 public:
  int paints = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return QObject::eventFilter(watched, event);
  }
};

// "跳转到" loads a page from a forum that sends it in eight pieces over about 0.8 s, through
// the window's waiting routine as the program wires it.
class SlowLoadTest : public testing::Test {
 protected:
  void SetUp() override {
    serve_in_pieces(server, "/slow", std::string(8000, 'x'), 8, 100ms);
    running = std::make_unique<LoopbackHttpServer>(server);
    internet.set_waiting_routine([this] { return services.wait_a_moment(); });
    handlers.on_call = [this](const std::string& call) {
      if (call != "load_listing_page") return;
      loading = true;
      loaded = fetch_web_page(internet, {.url = running->url("/slow")}).body.size();
      loading = false;
      if (after_load) after_load();
    };
    window.load(handlers);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    handlers.calls.clear();
  }

  // Clicks "跳转到" and runs during_load from the event loop once the load is under way.
  void load_with(const std::function<void()>& during_load) {
    QTimer::singleShot(200, [this, during_load] {
      ran_during_load = loading;
      during_load();
    });
    QTest::mouseClick(window.control(Control::kListingJumpButton), Qt::LeftButton);
  }

  QLineEdit* edit(Control control) const {
    return static_cast<QLineEdit*>(window.control(control));
  }
  ReportList* list() const { return window.report_list(Control::kThreadList); }

  httplib::Server server;
  std::unique_ptr<LoopbackHttpServer> running;
  CurlInternetClient internet;
  RecordingEventHandlers handlers;
  MainWindow window;
  ProgramMemory memory;
  QtWindowServices services{window, memory};
  bool loading = false;
  size_t loaded = 0;
  bool ran_during_load = false;
  std::function<void()> after_load;
};

TEST_F(SlowLoadTest, WindowPaintsUnderTheBusyCursorWithTheCancelButtonDuringTheLoadOnly) {
  PaintCounter counter;
  window.installEventFilter(&counter);
  int paints_before_update = -1;
  Qt::CursorShape cursor_during_load = Qt::ArrowCursor;
  const QPushButton* cancel = window.findChild<QPushButton*>("cancel_button");
  ASSERT_NE(cancel, nullptr);
  EXPECT_FALSE(cancel->isVisible());
  bool cancel_shown_during_load = false;
  load_with([&] {
    cursor_during_load =
        QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor;
    cancel_shown_during_load = cancel->isVisible();
    paints_before_update = counter.paints;
    window.update();
  });
  EXPECT_TRUE(ran_during_load);
  EXPECT_EQ(loaded, 8000U);
  EXPECT_EQ(cursor_during_load, Qt::BusyCursor);
  EXPECT_GT(counter.paints, paints_before_update);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);

  EXPECT_TRUE(cancel_shown_during_load);
  EXPECT_FALSE(cancel->isVisible());
  EXPECT_EQ(cancel->text(), QString::fromUtf8("取消"));
  // Over the right end of the progress bar, above the bar and the note.
  const QRect bar = window.control(Control::kProgressBar)->geometry();
  EXPECT_EQ(cancel->geometry().right(), bar.right());
  EXPECT_EQ(cancel->geometry().center().y(), bar.center().y());
  EXPECT_GT(window.children().indexOf(cancel),
            window.children().indexOf(window.control(Control::kStatusNote)));
}

// Esc, a click on "取消" and closing the window each end the load within 100 ms with nothing
// of the page; the window then closes only when that was asked for.
TEST_F(SlowLoadTest, EscCancelOrCloseEndsTheLoadAtOnce) {
  struct Case {
    const char* what;
    std::function<void()> during_load;
    bool closes;
  };
  const Case kCases[] = {
      {"Esc", [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); }, false},
      {"取消",
       [this] {
         QTest::mouseClick(window.findChild<QPushButton*>("cancel_button"), Qt::LeftButton);
       },
       false},
      {"closing the window", [this] { window.close(); }, true},
  };
  std::chrono::steady_clock::time_point asked;
  std::chrono::steady_clock::time_point ended;
  after_load = [&] { ended = std::chrono::steady_clock::now(); };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.control(Control::kSearchKeywordBox)->setFocus();
    load_with([&] {
      asked = std::chrono::steady_clock::now();
      c.during_load();
    });
    EXPECT_TRUE(ran_during_load);
    EXPECT_EQ(loaded, 0U);
    EXPECT_LT(ended - asked, 100ms);
    EXPECT_EQ(window.isVisible(), !c.closes);
  }
}

// As in a browser, an action taken while a page loads gives that load up and runs in its place;
// of two such actions the last one runs. A click made as the load ends runs after it.
TEST_F(SlowLoadTest, ActionsDuringTheLoadSupersedeIt) {
  for (int row = 0; row < 3; ++row) services.append_row(Control::kThreadList, "row");
  const auto post_click = [this](Control button) {
    QWidget* target = window.control(button);
    const QPointF centre = target->rect().center();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QCoreApplication::postEvent(target, new QMouseEvent(type, centre, target->mapToGlobal(centre),
                                                          Qt::LeftButton, Qt::LeftButton, {}));
    }
  };
  const auto click = [this](Control button) {
    QTest::mouseClick(window.control(button), Qt::LeftButton);
  };
  struct Case {
    const char* what;
    std::function<void()> during_load;
    std::function<void()> after_the_last_wait;  // the handler still runs
    size_t want_loaded;
    std::vector<std::string> want_calls;
  };
  const Case kCases[] = {
      {"a click on 下一页",
       [&] { click(Control::kListingNextButton); },
       {},
       0,
       {"load_listing_page", "next_listing_page"}},
      {"Enter in the listing page box",
       [&] { QTest::keyClick(edit(Control::kListingPageBox), Qt::Key_Return); },
       {},
       0,
       {"load_listing_page", "listing_page_key_down 13 0"}},
      {"a double click on a row",
       [&] {
         const QPoint row = list()->visualRect(list()->model()->index(1, 1)).center();
         QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, row);
       },
       {},
       0,
       {"load_listing_page", "open_selected_url"}},
      {"搜索, then 下一页: the last wins",
       [&] {
         click(Control::kSearchButton);
         click(Control::kListingNextButton);
       },
       {},
       0,
       {"load_listing_page", "next_listing_page"}},
      {"a click on 搜索 queued as the load ends",
       [] {},
       [&] { post_click(Control::kSearchButton); },
       8000,
       {"load_listing_page", "run_title_search"}},
      // Something other than user input may press a button, a screen reader say; that handler
      // too waits for the one running to end.
      {"a button pressed by a program",
       [&] { static_cast<QPushButton*>(window.control(Control::kListingNextButton))->click(); },
       {},
       0,
       {"load_listing_page", "next_listing_page"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    handlers.calls.clear();
    after_load = c.after_the_last_wait;
    load_with(c.during_load);
    QApplication::processEvents();
    EXPECT_TRUE(ran_during_load);
    EXPECT_EQ(loaded, c.want_loaded);
    EXPECT_EQ(handlers.calls, c.want_calls);
  }
}

// Typing, scrolling and keys no handler acts on are no actions: the load goes on.
TEST_F(SlowLoadTest, TypingAndScrollingDuringTheLoadLeaveItAlone) {
  for (int row = 0; row < 60; ++row) services.append_row(Control::kThreadList, "row");
  load_with([&] {
    QTest::keyClicks(edit(Control::kSearchKeywordBox), "abc");
    QTest::keyClick(edit(Control::kSearchKeywordBox), Qt::Key_C, Qt::ControlModifier);
    QWheelEvent wheel({30, 100}, list()->viewport()->mapToGlobal(QPoint(30, 100)), {}, {0, -360},
                      Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QApplication::sendEvent(list()->viewport(), &wheel);
  });
  QApplication::processEvents();
  EXPECT_TRUE(ran_during_load);
  EXPECT_EQ(loaded, 8000U);
  EXPECT_EQ(handlers.calls, std::vector<std::string>{"load_listing_page"});
  EXPECT_EQ(edit(Control::kSearchKeywordBox)->text(), "abc");
  EXPECT_GT(list()->verticalScrollBar()->value(), 0);
}

// The heap keeps freed buffers mapped for the next load; once a handler has ended, what it freed
// is no longer resident, also where a thread of its own allocated it, as a search of a large
// page does.
TEST(HandlerRunner, GivesWhatAHandlerFreedBackToTheSystem) {
  if (kResidentFiguresSkewed) GTEST_SKIP() << "AddressSanitizer keeps freed memory";
  keep_large_buffers_in_heap();
  constexpr size_t kBuffers = 4;
  constexpr size_t kBufferBytes = size_t{16} << 20;
  QWidget window;
  HandlerRunner runner(window);
  const long before_kib = status_kilobytes("VmRSS");
  long during_kib = 0;
  runner.run([&] {
    std::vector<std::unique_ptr<char[]>> buffers;
    const auto allocate = [&buffers](size_t count) {
      for (size_t i = 0; i < count; ++i) {
        buffers.push_back(std::make_unique<char[]>(kBufferBytes));
        std::memset(buffers.back().get(), 1, kBufferBytes);
      }
    };
    // Half of them behind a buffer grown piece by piece, as the matches of a search are.
    std::vector<size_t> grown;
    std::thread([&] {
      for (size_t i = 0; i < 100'000; ++i) grown.push_back(i);
      allocate(kBuffers / 2);
    }).join();
    allocate(kBuffers / 2);
    during_kib = status_kilobytes("VmRSS");
  });
  const long held_kib = static_cast<long>(kBuffers * kBufferBytes / 1024);
  ASSERT_GT(during_kib, before_kib + held_kib * 9 / 10);
  EXPECT_LT(status_kilobytes("VmRSS"), before_kib + held_kib / 4);
}

}  // namespace

}  // namespace app
