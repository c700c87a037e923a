// Times a start of the program: from spawning a process to its window shown with the board's
// page count, against a loopback forum serving the demo forum's pages. The child builds the
// program as main.cpp does and reports once the window is exposed. A bare Qt window shown by
// the same kind of child is the floor that any Qt program pays, the peer of this figure.
//
//   start_bench [--benchmark_...]   runs both and prints the figures
//   start_bench --child program PORT | --child bare   (what the runs spawn)

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QApplication>
#include <QWidget>
#include <QWindow>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/main_window.h"
#include "app/qt_window_services.h"
#include "bench/bench_forum.h"
#include "bench/bench_results.h"
#include "forum/forum_event_handlers.h"
#include "web/body_memory.h"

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

int run_program_child(int argc, char** argv, int port) {
  keep_body_memory_warm();
  const std::unique_ptr<CurlInternetClient> internet = client_for_bench_forum(port);
  QApplication application(argc, argv);
  ProgramState state;
  MainWindow window;
  QtWindowServices services(window);
  ForumEventHandlers handlers(ForumContext{state, services, *internet});
  window.load(handlers);
  wait_until_exposed(window);
  report_shown(!services.read_text(Control::标签2, Property::kText).empty());
  return 0;
}

int run_bare_child(int argc, char** argv) {
  QApplication application(argc, argv);
  QWidget window;
  window.resize(800, 600);
  window.show();
  wait_until_exposed(window);
  report_shown(true);
  return 0;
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
    if (std::strcmp(argv[2], "bare") == 0) return run_bare_child(argc, argv);
    if (argc >= 4 && std::strcmp(argv[2], "program") == 0) {
      return run_program_child(argc, argv, std::atoi(argv[3]));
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
  benchmark::Shutdown();
}
