// Runs the whole program under start_program with the forum's own handlers and client, on a
// forum of hand-made pages, and reports what happens, line by line on standard output, for
// start_program_test. Every line goes out at once, since a runtime error ends the process
// without flushing anything.
//
//   app_test_probe lifecycle      loads the board and runs a search, then closes the window from
//                                 the message loop
//   app_test_probe runtime-error  raises runtime error 4 from the creation handler
//   app_test_probe load-failure   reports the window load failure
//   app_test_probe close-during-load
//                                 loads the board and runs a search, then asks to close the
//                                 window while "跳转到" loads a page that takes 8 s
//
// The allocation functions are replaced to see when the handlers' state, the client and the
// window are freed.

#include <unistd.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <utility>

#include "app/runtime_error_box.h"
#include "app/start_program.h"
#include "forum/forum_event_handlers.h"
#include "testing/forums/test_forums.h"
#include "testing/loopback/loopback_fixtures.h"
#include "text/code_page.h"
#include "web/curl_internet_client.h"
#include "web/fetch_web_page.h"

using app::HandlerParts;
using app::report_runtime_error;
using app::start_program;
using forum::ForumEventHandlers;
using forum::Site;
using test_support::FixtureForum;
using test_support::listing_fixture_page;
using test_support::LoopbackHttpServer;
using test_support::serve_in_pieces;
using text::gbk_from_utf8;
using text::Text;
using web::CurlInternetClient;
using web::fetch_web_page;
using window::Control;
using window::Property;
using window::WindowEventHandlers;
using window::WindowServices;

namespace {

using namespace std::chrono_literals;

// Words that only the forum's listing page and its search result page hold, so that a freed
// block is told by what it holds: a page's text holds its words as GBK bytes, the page regex
// holds the last page it searched as UTF-16.
constexpr std::string_view kListingWords = "probe listing page";
constexpr std::string_view kResultWords = "probe result page";

// Set from the moment the handlers go until start_program returns: frees before are the
// handlers' work, frees after are the probe's own forum going.
bool watching_frees = false;

void say(std::string_view line) {
  (void)!::write(STDOUT_FILENO, line.data(), line.size());
  (void)!::write(STDOUT_FILENO, "\n", 1);
}

bool holds(std::string_view block, std::string_view words) {
  return block.find(words) != std::string_view::npos;
}

bool holds_as_utf16(std::string_view block, std::string_view words) {
  char units[64] = {};
  for (size_t i = 0; i < words.size(); ++i) units[2 * i] = words[i];
  return holds(block, {units, 2 * words.size()});
}

void note_freed(std::string_view block) {
  if (!watching_frees) return;
  if (holds(block, kListingWords)) {
    say("listing page text freed");
  } else if (holds(block, kResultWords)) {
    say("search page text freed");
  } else if (holds_as_utf16(block, kListingWords) || holds_as_utf16(block, kResultWords)) {
    say("page regex freed");
  }
}

QWidget* main_window() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->objectName() == "main_window") return widget;
  }
  return nullptr;
}

std::string shown_or_hidden() { return main_window()->isVisible() ? "shown" : "hidden"; }

// Once the box is up: its caption, icon, buttons and text; then closes it.
void describe_the_box_once_shown() {
  QTimer::singleShot(0, [] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) {
      say("no box");
      return;
    }
    say("box " + box->windowTitle().toStdString() +
        (box->icon() == QMessageBox::Critical ? ", error icon" : ", other icon") +
        (box->standardButtons() == QMessageBox::Ok ? ", OK button:" : ", other buttons:"));
    say(box->text().toStdString());
    box->accept();
  });
}

// The forum's handlers, with the probe's own doings in front of some events.
class ProbeHandlers final : public WindowEventHandlers {
 public:
  ProbeHandlers(std::string_view mode, const Site& site, WindowServices& window,
                CurlInternetClient& internet, std::string slow_page_url)
      : mode_(mode),
        window_(window),
        internet_(internet),
        slow_page_url_(std::move(slow_page_url)),
        forum_(site, window, internet) {}
  ~ProbeHandlers() override {
    say("handlers destroyed");
    watching_frees = true;
  }

  void show_board_page_count() override {
    say("creation event, window " + shown_or_hidden());
    QObject::connect(main_window(), &QObject::destroyed, [] { say("window destroyed"); });
    if (mode_ == "runtime-error") {
      describe_the_box_once_shown();
      window_.raise_runtime_error(4);
    }
    // The board's first page, then a search: the state then holds both pages and the regex.
    forum_.show_board_page_count();
    window_.write_text(Control::kSearchKeywordBox, Property::kText, "probe");
    forum_.run_title_search();
    if (mode_ == "close-during-load") {
      QTimer::singleShot(0, [] {
        say("message loop, window " + shown_or_hidden());
        main_window()->findChild<QPushButton*>(QString::fromUtf8("按钮1"))->click();
      });
      return;
    }
    QTimer::singleShot(0, [] {
      say("message loop, window " + shown_or_hidden());
      main_window()->close();
    });
  }
  void load_listing_page() override {
    QTimer::singleShot(200, [] { say(main_window()->close() ? "closed" : "close held"); });
    const size_t size = fetch_web_page(internet_, {.url = slow_page_url_}).body.size();
    say("page loaded, " + std::to_string(size) + " bytes, window " + shown_or_hidden());
  }
  void previous_listing_page() override { forum_.previous_listing_page(); }
  void next_listing_page() override { forum_.next_listing_page(); }
  void listing_page_key_down(int32_t key_code, int32_t modifiers) override {
    forum_.listing_page_key_down(key_code, modifiers);
  }
  void run_title_search() override { forum_.run_title_search(); }
  void next_search_page() override { forum_.next_search_page(); }
  void previous_search_page() override { forum_.previous_search_page(); }
  void search_page_key_down(int32_t key_code, int32_t modifiers) override {
    forum_.search_page_key_down(key_code, modifiers);
  }
  void keyword_key_down(int32_t key_code, int32_t modifiers) override {
    forum_.keyword_key_down(key_code, modifiers);
  }
  void list_key_down(int32_t key_code, int32_t modifiers) override {
    forum_.list_key_down(key_code, modifiers);
  }
  void show_row_menu() override { forum_.show_row_menu(); }
  void open_selected_url() override { forum_.open_selected_url(); }
  void copy_selected_url() override { forum_.copy_selected_url(); }
  void copy_selected_titles_and_urls() override { forum_.copy_selected_titles_and_urls(); }

 private:
  std::string_view mode_;
  WindowServices& window_;
  CurlInternetClient& internet_;
  std::string slow_page_url_;
  ForumEventHandlers forum_;
};

}  // namespace

// Each block carries its size in front of it, so that what it holds can be read when it is
// freed: a build without sized deallocation does not say.
constexpr size_t kSizeRoom = alignof(std::max_align_t);

void* operator new(std::size_t size) {
  auto* block = static_cast<char*>(std::malloc(kSizeRoom + size));
  if (block == nullptr) throw std::bad_alloc();
  std::memcpy(block, &size, sizeof size);
  return block + kSizeRoom;
}

void operator delete(void* freed) noexcept {
  if (freed == nullptr) return;
  char* block = static_cast<char*>(freed) - kSizeRoom;
  size_t size = 0;
  std::memcpy(&size, block, sizeof size);
  note_freed({static_cast<const char*>(freed), size});
  std::free(block);
}

void operator delete(void* freed, std::size_t) noexcept { operator delete(freed); }

int main(int argc, char** argv) {
  const std::string_view mode = argc > 1 ? argv[1] : "";
  if (mode == "load-failure") {
    QApplication application(argc, argv);
    describe_the_box_once_shown();
    report_runtime_error(0, gbk_from_utf8("载入启动窗口失败"));
  }
  httplib::Server server;
  serve_in_pieces(server, "/slow", std::string(8000, 'x'), 8, 1s);
  LoopbackHttpServer running(server);
  FixtureForum forum;
  const Site site(forum.base_url());
  forum.set_page("/forum-98-1.html", listing_fixture_page(forum.base_url(), 3) + "<!-- " +
                                         Text(kListingWords) + " -->");
  forum.set_redirect("/search.php?searchsubmit=yes", "/search.php?searchid=1");
  forum.set_page("/search.php?searchid=1", "<p>" + Text(kResultWords) + "</p>");
  const app::MemoryFiles files = app::memory_files();
  app::ProgramMemory memory = app::read_program_memory(files);
  const int status = start_program(argc, argv, memory, files, [&](WindowServices& window) {
    say("handlers made");
    // Made as the program makes its client, and says when it goes.
    std::shared_ptr<CurlInternetClient> internet(new CurlInternetClient,
                                                 [](CurlInternetClient* client) {
                                                   delete client;
                                                   say("client released");
                                                 });
    internet->set_progress_routine([&window](uint64_t received, std::optional<uint64_t> expected) {
      window.show_download_progress(received, expected);
    });
    internet->set_waiting_routine([&window] { return window.wait_a_moment(); });
    auto handlers =
        std::make_unique<ProbeHandlers>(mode, site, window, *internet, running.url("/slow"));
    return HandlerParts{.client = std::move(internet), .handlers = std::move(handlers)};
  });
  watching_frees = false;
  say("start_program returned " + std::to_string(status));
  return status;
}
