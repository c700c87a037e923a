// load_listing_page end to end in the real window (offscreen) against a loopback forum serving
// the demo forum's pages, for 20, 500 and 5,000 rows, with the time split into fetching the
// page, parsing it (conversion, search, sub-match reads) and filling the list, and beside it the
// relayout and painting that Qt does once the handler has returned.

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QWidget>

#include <cstdio>
#include <string>

#include "app/allocator_policy.h"
#include "app/main_window.h"
#include "app/qt_window_services.h"
#include "bench/bench_forum.h"
#include "bench/bench_results.h"
#include "forum/board_listing.h"
#include "forum/forum_event_handlers.h"
#include "forum/forum_site.h"
#include "regex/regex_object.h"
#include "text/byte_buffer.h"
#include "text/text_primitives.h"
#include "web/curl_internet_client.h"
#include "web/fetch_web_page.h"

using app::keep_large_buffers_in_heap;
using app::MainWindow;
using app::QtWindowServices;
using forum::ForumEventHandlers;
using forum::Site;
using regex::RegexObject;
using text::bytes_to_text;
using text::number_to_text;
using text::Text;
using web::CurlInternetClient;
using web::fetch_web_page;
using window::Control;
using window::Property;

namespace {

struct Program {
  BenchForum forum;
  const Site site{forum.base_url()};
  CurlInternetClient internet;
  MainWindow window;
  app::ProgramMemory memory;
  QtWindowServices services{window, memory};
  ForumEventHandlers handlers{site, services, internet};
};
Program* g_program = nullptr;

Text page_url(int rows) { return g_program->site.listing_page_url(number_to_text(rows)); }

// Asks for the page served under its row count: the board's total, which each page writes,
// would otherwise lower the page asked for to the last one.
void ask_for_page_of(Program& program, int rows) {
  program.services.write_text(Control::kListingTotalLabel, Property::kText, {});
  program.services.write_text(Control::kListingPageBox, Property::kText, number_to_text(rows));
}

// load_listing_page alone: what a click costs before Qt paints anything.
void BM_Handler(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  Program& program = *g_program;
  for (auto _ : state) {
    state.PauseTiming();
    ask_for_page_of(program, rows);
    state.ResumeTiming();
    program.handlers.load_listing_page();
    state.PauseTiming();
    QApplication::processEvents();
    state.ResumeTiming();
  }
  if (program.services.row_count(Control::kThreadList) != rows) state.SkipWithError("rows");
}
BENCHMARK(BM_Handler)->Arg(20)->Arg(500)->Arg(5000)->UseRealTime()->Unit(benchmark::kMillisecond);

// The relayout and painting that the event loop does once the handler has returned.
void BM_Repaint(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  Program& program = *g_program;
  for (auto _ : state) {
    state.PauseTiming();
    ask_for_page_of(program, rows);
    program.handlers.load_listing_page();
    state.ResumeTiming();
    QApplication::processEvents();
  }
}
BENCHMARK(BM_Repaint)->Arg(20)->Arg(500)->Arg(5000)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_Fetch(benchmark::State& state) {
  const Text url = page_url(static_cast<int>(state.range(0)));
  for (auto _ : state)
    benchmark::DoNotOptimize(fetch_web_page(g_program->internet, {.url = url}).body);
}
BENCHMARK(BM_Fetch)->Arg(20)->Arg(500)->Arg(5000)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_Parse(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  const Text page =
      bytes_to_text(fetch_web_page(g_program->internet, {.url = page_url(rows)}).body);
  RegexObject regex;
  for (auto _ : state) {
    if (!regex.find_matches(g_program->site.listing_row_pattern(), page)) {
      state.SkipWithError("search failed");
    }
    for (int32_t i = 1; i <= regex.match_count(); ++i) {
      for (int32_t group = 1; group <= 3; ++group) {
        benchmark::DoNotOptimize(regex.submatch_text(i, group));
      }
    }
  }
  if (regex.match_count() != rows) state.SkipWithError("rows");
}
BENCHMARK(BM_Parse)->Arg(20)->Arg(500)->Arg(5000)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  keep_large_buffers_in_heap();  // as the program does at start
  QApplication application(argc, argv);
  Program program;
  g_program = &program;
  program.window.load(program.handlers);
  QApplication::processEvents();

  benchmark::Initialize(&argc, argv);
  RecordingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const int rows : kBenchRowCounts) {
    const std::string arg = "/" + std::to_string(rows) + "/real_time";
    const double handler = reporter.seconds["BM_Handler" + arg];
    const double repaint = reporter.seconds["BM_Repaint" + arg];
    const double fetch = reporter.seconds["BM_Fetch" + arg];
    const double parse = reporter.seconds["BM_Parse" + arg];
    const std::string key = "fill_" + std::to_string(rows) + "_";
    print_result(key + "handler", handler);
    print_result(key + "fetch", fetch);
    print_result(key + "parse", parse);
    print_result(key + "fill", handler - fetch - parse);
    print_result(key + "repaint", repaint);
  }
  benchmark::Shutdown();
}
