// Runs the whole program under start_program with handlers that report what happens, line by
// line on standard output, for start_program_test. Every line goes out at once, since a
// runtime error ends the process without flushing anything.
//
//   app_test_probe lifecycle      closes the window from the message loop
//   app_test_probe runtime-error  raises runtime error 4 from the creation handler
//   app_test_probe load-failure   reports the window load failure
//   app_test_probe close-during-load
//                                 asks to close the window while "跳转到" loads a page that
//                                 takes 8 s
//
// The allocation functions are replaced to see when the program state's texts are freed.

#include <unistd.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <utility>

#include "app/runtime_error_box.h"
#include "app/start_program.h"
#include "testing/loopback/loopback_fixtures.h"
#include "text/code_page.h"
#include "web/curl_internet_client.h"
#include "web/fetch_web_page.h"

using app::report_runtime_error;
using app::start_program;
using test_support::LoopbackHttpServer;
using test_support::serve_in_pieces;
using text::gbk_from_utf8;
using text::Text;
using web::CurlInternetClient;
using web::fetch_web_page;
using window::WindowEventHandlers;
using window::WindowServices;

namespace {

using namespace std::chrono_literals;

const void* watched_listing_text = nullptr;
const void* watched_search_text = nullptr;

void say(std::string_view line) {
  (void)!::write(STDOUT_FILENO, line.data(), line.size());
  (void)!::write(STDOUT_FILENO, "\n", 1);
}

void note_freed(const void* block) {
  if (block == nullptr) return;
  if (block == watched_listing_text) {
    watched_listing_text = nullptr;
    say("listing page text freed");
  } else if (block == watched_search_text) {
    watched_search_text = nullptr;
    say("search page text freed");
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

class ProbeHandlers final : public WindowEventHandlers {
 public:
  ProbeHandlers(std::string_view mode, WindowServices& window, CurlInternetClient& internet,
                std::string slow_page_url)
      : mode_(mode),
        window_(window),
        internet_(internet),
        slow_page_url_(std::move(slow_page_url)) {}
  // Frees the listing page text, then the search page text, as the forum's handlers do.
  ~ProbeHandlers() override {
    say("handlers destroyed");
    Text().swap(state_.listing_page_text);
  }

  void show_board_page_count() override {
    say("creation event, window " + shown_or_hidden());
    // Long enough to live on the heap.
    state_.listing_page_text = Text(100, 'L');
    state_.search_page_text = Text(100, 'S');
    watched_listing_text = state_.listing_page_text.data();
    watched_search_text = state_.search_page_text.data();
    if (mode_ == "runtime-error") {
      describe_the_box_once_shown();
      window_.raise_runtime_error(4);
    }
    if (mode_ == "close-during-load") {
      internet_.set_waiting_routine([this] { return window_.wait_a_moment(); });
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
  void previous_listing_page() override {}
  void next_listing_page() override {}
  void listing_page_key_down(int32_t, int32_t) override {}
  void run_title_search() override {}
  void next_search_page() override {}
  void previous_search_page() override {}
  void search_page_key_down(int32_t, int32_t) override {}
  void keyword_key_down(int32_t, int32_t) override {}
  void list_key_down(int32_t, int32_t) override {}
  void show_row_menu() override {}
  void open_selected_url() override {}
  void copy_selected_url() override {}
  void copy_selected_titles_and_urls() override {}

 private:
  // Two texts on the heap stand for the state real handlers own.
  struct State {
    Text listing_page_text;
    Text search_page_text;
  };

  std::string_view mode_;
  State state_;
  WindowServices& window_;
  CurlInternetClient& internet_;
  std::string slow_page_url_;
};

}  // namespace

void* operator new(std::size_t size) {
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}

void operator delete(void* block) noexcept {
  note_freed(block);
  std::free(block);
}

void operator delete(void* block, std::size_t) noexcept {
  note_freed(block);
  std::free(block);
}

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
  CurlInternetClient internet;
  const app::MemoryFiles files = app::memory_files();
  app::ProgramMemory memory = app::read_program_memory(files);
  const int status = start_program(argc, argv, memory, files, [&](WindowServices& window) {
    say("handlers made");
    return std::make_unique<ProbeHandlers>(mode, window, internet, running.url("/slow"));
  });
  say("start_program returned " + std::to_string(status));
  return status;
}
