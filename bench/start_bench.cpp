// Times a start of the program: from spawning a process to its window shown with the board's
// page count, against a loopback forum serving the demo forum's pages. The child builds the
// program as main.cpp does and reports once the window is exposed. A bare Qt window shown by
// the same kind of child is the floor that any Qt program pays, the peer of this figure.
// Children of both kinds also report their resident memory once shown, the program's again
// after it has loaded a page of 5,000 rows and once more after a page of 20 rows that follows.
//
//   start_bench [--benchmark_...]   runs both and prints the figures
//   start_bench --child program|program-memory PORT | --child bare|bare-memory
//                                   (what the runs spawn)

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QAbstractButton>
#include <QApplication>
#include <QWidget>
#include <QWindow>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/allocator_policy.h"
#include "app/main_window.h"
#include "app/qt_window_services.h"
#include "bench/bench_forum.h"
#include "bench/bench_results.h"
#include "forum/board_listing.h"
#include "forum/forum_event_handlers.h"
#include "forum/forum_site.h"
#include "testing/measures/resident_memory.h"
#include "web/curl_internet_client.h"

using app::keep_large_buffers_in_heap;
using app::MainWindow;
using app::QtWindowServices;
using forum::ForumEventHandlers;
using forum::Site;
using test_support::status_kilobytes;
using web::CurlInternetClient;
using window::Control;
using window::Property;

namespace {

std::string g_self;
int g_port = -1;

void wait_until_exposed(QWidget& window) {
  while (window.windowHandle() == nullptr || !window.windowHandle()->isExposed()) {
    QApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  QApplication::processEvents();
}

void report_shown(bool ok) {
  const char answer = ok ? '1' : '0';
  if (write(STDOUT_FILENO, &answer, 1) != 1) std::_Exit(1);
}

constexpr int kLargePageRows = 5000;
constexpr int kSmallPageRows = 20;

// With memory, writes the resident kilobytes once shown, once a page of kLargePageRows rows is
// in the list and once a page of kSmallPageRows rows has replaced it, instead of reporting the
// window shown.
int run_program_child(int argc, char** argv, int port, bool memory) {
  keep_large_buffers_in_heap();
  CurlInternetClient internet;
  QApplication application(argc, argv);
  MainWindow window;
  app::ProgramMemory remembered;
  QtWindowServices services(window, remembered);
  ForumEventHandlers handlers(Site(bench_forum_address(port)), services, internet);
  window.load(handlers);
  wait_until_exposed(window);
  // The window shows first and fetches the page count from its message loop.
  const auto given_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (services.read_text(Control::kListingTotalLabel, Property::kText).empty() &&
         std::chrono::steady_clock::now() < given_up) {
    QApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  const bool shown = !services.read_text(Control::kListingTotalLabel, Property::kText).empty();
  if (!memory) {
    report_shown(shown);
    return 0;
  }
  const long started = status_kilobytes("VmRSS");
  // Each page is served under its row count, beyond the board's total, which would otherwise
  // lower the page asked for to the last one. Clicked as a user clicks, so the load runs as the
  // window runs every handler.
  const auto load = [&](int rows) {
    services.write_text(Control::kListingTotalLabel, Property::kText, {});
    services.write_text(Control::kListingPageBox, Property::kText, std::to_string(rows));
    qobject_cast<QAbstractButton*>(window.control(Control::kListingJumpButton))->click();
    QApplication::processEvents();
    return services.row_count(Control::kThreadList) == rows;
  };
  if (!shown || !load(kLargePageRows)) return 1;
  const long large_page_listed = status_kilobytes("VmRSS");
  if (!load(kSmallPageRows)) return 1;
  std::printf("%ld %ld %ld\n", started, large_page_listed, status_kilobytes("VmRSS"));
  return 0;
}

int run_bare_child(int argc, char** argv, bool memory) {
  QApplication application(argc, argv);
  QWidget window;
  window.resize(800, 600);
  window.show();
  wait_until_exposed(window);
  if (memory) {
    std::printf("%ld\n", status_kilobytes("VmRSS"));
  } else {
    report_shown(true);
  }
  return 0;
}

// The resident kilobytes a memory child reports, the smallest of a few runs; empty when a
// child failed.
std::vector<long> resident_kilobytes(const std::string& child_args) {
  std::vector<long> smallest;
  for (int run = 0; run < 3; ++run) {
    FILE* child = popen(("'" + g_self + "' --child " + child_args).c_str(), "r");
    if (!child) return {};
    std::vector<long> figures;
    for (long figure; std::fscanf(child, "%ld", &figure) == 1;) figures.push_back(figure);
    if (pclose(child) != 0 || figures.empty()) return {};
    if (smallest.empty()) smallest = figures;
    for (size_t i = 0; i < figures.size() && i < smallest.size(); ++i) {
      smallest[i] = std::min(smallest[i], figures[i]);
    }
  }
  return smallest;
}

// Spawns this program with the child arguments and returns the seconds until it reported its
// window shown, or a negative number when it failed.
double time_child(std::vector<std::string> args) {
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipe_ends[0]);
  args.insert(args.begin(), g_self);
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const bool spawned =
      posix_spawn(&pid, g_self.c_str(), &actions, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  close(pipe_ends[1]);
  char answer = '0';
  const bool read_answer = spawned && read(pipe_ends[0], &answer, 1) == 1;
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  close(pipe_ends[0]);
  int status = 0;
  if (spawned) waitpid(pid, &status, 0);
  return read_answer && answer == '1' && status == 0 ? seconds : -1;
}

void run_start(benchmark::State& state, const std::vector<std::string>& child_args) {
  for (auto _ : state) {
    const double seconds = time_child(child_args);
    if (seconds < 0) {
      state.SkipWithError("the child failed");
      break;
    }
    state.SetIterationTime(seconds);
  }
}

void BM_StartProgram(benchmark::State& state) {
  run_start(state, {"--child", "program", std::to_string(g_port)});
}
BENCHMARK(BM_StartProgram)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_StartBareQtWindow(benchmark::State& state) { run_start(state, {"--child", "bare"}); }
BENCHMARK(BM_StartBareQtWindow)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (argc >= 3 && std::strcmp(argv[1], "--child") == 0) {
    const std::string kind = argv[2];
    if (kind == "bare" || kind == "bare-memory") {
      return run_bare_child(argc, argv, kind == "bare-memory");
    }
    if (argc >= 4 && (kind == "program" || kind == "program-memory")) {
      return run_program_child(argc, argv, std::atoi(argv[3]), kind == "program-memory");
    }
    return 2;
  }
  g_self = "/proc/self/exe";
  char path[4096];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length > 0) g_self.assign(path, static_cast<size_t>(length));

  BenchForum forum;
  g_port = forum.port();
  benchmark::Initialize(&argc, argv);
  RecordingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  print_result("start_program", reporter.seconds["BM_StartProgram/iterations:20/manual_time"]);
  print_result("start_bare_qt_window",
               reporter.seconds["BM_StartBareQtWindow/iterations:20/manual_time"]);
  const std::vector<long> program = resident_kilobytes("program-memory " + std::to_string(g_port));
  const std::vector<long> bare = resident_kilobytes("bare-memory");
  if (program.size() == 3 && bare.size() == 1) {
    print_result("memory_program_started", static_cast<double>(program[0]) * 1024);
    print_result("memory_program_5000_rows", static_cast<double>(program[1]) * 1024);
    print_result("memory_program_20_rows_after", static_cast<double>(program[2]) * 1024);
    print_result("memory_bare_qt_window", static_cast<double>(bare[0]) * 1024);
  }
  print_result("memory_page_5000_rows",
               static_cast<double>(listing_page_of_rows(forum.base_url(), kLargePageRows).size()));
  benchmark::Shutdown();
}
