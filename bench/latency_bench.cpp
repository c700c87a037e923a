// Times clicks as a user far from the forum feels them: the demo forum over HTTPS, with a
// certificate authority made for the run, behind a relay that delays each direction by 25 ms.
// Ten listing pages are loaded in a row by fetch_web_page as the program's handlers call it,
// through one client. The program's own handlers, over a fake window, start up (a new client
// lists page 1), make a title search (the form's POST, the redirection it answers with, the
// result page) and turn a page of its results. The curl command-line tool making the same
// requests in the same run gives the floor: one round trip plus the transfer per request, on a
// connection it keeps, and for the start-up the handshakes of a new connection before it. The
// connections and full TLS handshakes the forum saw are counted for every run of ten loads.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <numeric>
#include <string>
#include <vector>

#include "app/allocator_policy.h"
#include "bench/bench_results.h"
#include "bench/delay_relay.h"
#include "demo_forum/demo_forum_server.h"
#include "demo_forum/demo_site.h"
#include "forum/board_listing.h"
#include "forum/forum_context.h"
#include "forum/forum_site.h"
#include "forum/program_state.h"
#include "forum/title_search.h"
#include "testing/doubles/fake_window.h"
#include "testing/loopback/loopback_fixtures.h"
#include "text/code_page.h"
#include "text/text_primitives.h"
#include "text/url_encoding.h"
#include "web/curl_internet_client.h"
#include "web/fetch_web_page.h"

using app::keep_large_buffers_in_heap;
using demo_forum::build_demo_site;
using demo_forum::DemoForumServer;
using demo_forum::DemoSite;
using demo_forum::FormHashCheck;
using forum::ForumContext;
using forum::ProgramState;
using forum::Site;
using test_support::FakeWindow;
using test_support::test_certificates;
using test_support::TestCertificates;
using text::ByteBuffer;
using text::split_at;
using text::Text;
using text::url_encode;
using web::CurlInternetClient;
using web::fetch_web_page;
using window::Control;

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::milliseconds kOneWay{25};
constexpr int kLoads = 10;
// Found in the titles of several result pages, so the answer has a pager as on the forum.
constexpr char kKeyword[] = "C++";

struct Forum {
  DemoForumServer& server;
  DelayRelay& relay;
  std::string base;  // "https://127.0.0.1:PORT" of the relay
  std::string authority;
  Site site;  // at base
};
Forum* g_forum = nullptr;

// The times of the loads after the first of one run of ten, and what the forum saw.
struct TenLoads {
  std::vector<double> later_seconds;
  int connections = 0;
  int full_handshakes = 0;
};
std::vector<TenLoads> g_ours, g_curl;

std::string listing_url(int page) {
  return g_forum->base + "/forum-98-" + std::to_string(page) + ".html";
}

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double mean(const std::vector<double>& values) {
  return std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
}

// Runs command and returns what it printed; empty when it failed.
std::string output_of(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return output;
  char buffer[4096];
  for (size_t count; (count = fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
    output.append(buffer, count);
  }
  return pclose(pipe) == 0 ? output : std::string();
}

// curl's options for one request, printing the seconds it took; "--next" starts the next one
// on the same connection but with no option of the one before.
std::string curl_request(const std::string& url, const std::string& extra = {}) {
  return " -s --cacert '" + g_forum->authority + "' -o /dev/null -w '%{time_total}\\n' " + extra +
         " '" + url + "'";
}

std::vector<double> curl_times(const std::string& requests) {
  std::vector<double> times;
  const std::string output = output_of("curl" + requests);
  for (const Text& line : split_at(output, "\n")) {
    if (!line.empty()) times.push_back(std::stod(line));
  }
  return times;
}

// Times the answer to the last of requests made by one curl process: the others open its
// connection or make what the last one reads.
void time_last_curl_request(benchmark::State& state, const std::string& requests, size_t count) {
  for (auto _ : state) {
    const std::vector<double> times = curl_times(requests);
    if (times.size() != count) {
      state.SkipWithError("curl failed");
      break;
    }
    state.SetIterationTime(times.back());
  }
}

// Counts what the forum saw during one run of ten loads.
template <typename Loads>
TenLoads count_ten_loads(const Loads& load_ten) {
  const int connections = g_forum->relay.connections();
  const int full = g_forum->server.handshakes().full;
  TenLoads run;
  run.later_seconds = load_ten();
  run.connections = g_forum->relay.connections() - connections;
  run.full_handshakes = g_forum->server.handshakes().full - full;
  return run;
}

void BM_TenListingLoads(benchmark::State& state) {
  for (auto _ : state) {
    TenLoads run = count_ten_loads([] {
      CurlInternetClient client({.ca_file = g_forum->authority});
      std::vector<double> later;
      for (int page = 1; page <= kLoads; ++page) {
        const auto start = Clock::now();
        const ByteBuffer body = fetch_web_page(client, {.url = listing_url(page)}).body;
        if (page > 1) later.push_back(seconds_since(start));
        if (body.empty()) later.push_back(1e9);
      }
      return later;
    });
    if (run.later_seconds.size() != kLoads - 1) state.SkipWithError("a load failed");
    state.SetIterationTime(mean(run.later_seconds));
    g_ours.push_back(std::move(run));
  }
}
BENCHMARK(BM_TenListingLoads)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_CurlTenListingLoads(benchmark::State& state) {
  std::string requests;
  for (int page = 1; page <= kLoads; ++page) requests += curl_request(listing_url(page));
  for (auto _ : state) {
    TenLoads run = count_ten_loads([&requests] {
      std::vector<double> times = curl_times(requests);
      if (!times.empty()) times.erase(times.begin());
      return times;
    });
    if (run.later_seconds.size() != kLoads - 1) state.SkipWithError("curl failed");
    state.SetIterationTime(mean(run.later_seconds));
    g_curl.push_back(std::move(run));
  }
}
BENCHMARK(BM_CurlTenListingLoads)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// The program's handlers over a fake window, with a client of their own.
struct Program {
  CurlInternetClient client{{.ca_file = g_forum->authority}};
  ProgramState state;
  FakeWindow window;
  ForumContext forum{g_forum->site, state, window, client};

  size_t rows() const { return window.rows().size(); }
  void search() {
    window.control(Control::kSearchKeywordBox).text = kKeyword;
    forum::run_title_search(forum);
  }
};

// From a new client to page 1's rows listed, as the program starts: the handshakes of a new
// connection, then the one request that gives both the page count and the rows.
void BM_StartUp(benchmark::State& state) {
  for (auto _ : state) {
    Program program;
    const auto start = Clock::now();
    forum::show_board_page_count(program.forum);
    state.SetIterationTime(seconds_since(start));
    if (program.rows() == 0) state.SkipWithError("page 1 listed no rows");
  }
}
BENCHMARK(BM_StartUp)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// The same request from a new curl process, which opens its connection as the program does.
void BM_CurlStartUp(benchmark::State& state) {
  const std::string request = curl_request(listing_url(1));
  time_last_curl_request(state, request, 1);
}
BENCHMARK(BM_CurlStartUp)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// A new search by the search handler on the connection page 1 opened: the form, answered with
// a redirection to the new search's first result page, then that page.
void BM_Search(benchmark::State& state) {
  Program program;
  forum::show_board_page_count(program.forum);
  for (auto _ : state) {
    const auto start = Clock::now();
    program.search();
    state.SetIterationTime(seconds_since(start));
    if (program.rows() == 0) state.SkipWithError("the search listed no rows");
  }
}
BENCHMARK(BM_Search)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// The same requests from curl after a first page has opened the connection: the form with its
// redirection followed to the result page.
void BM_CurlSearch(benchmark::State& state) {
  const std::string requests =
      curl_request(listing_url(1)) + " --next" +
      curl_request(g_forum->base + "/search.php?searchsubmit=yes",
                   "-L -d '" + g_forum->site.search_form_body(url_encode(kKeyword), {}) + "'");
  time_last_curl_request(state, requests, 2);
}
BENCHMARK(BM_CurlSearch)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// Page turns of a search's results by the handlers, forward and back between pages 1 and 2.
void BM_SearchPageTurn(benchmark::State& state) {
  Program program;
  forum::show_board_page_count(program.forum);
  program.search();
  bool forward = true;
  for (auto _ : state) {
    const auto start = Clock::now();
    forward ? forum::next_search_page(program.forum) : forum::previous_search_page(program.forum);
    state.SetIterationTime(seconds_since(start));
    if (program.rows() == 0) state.SkipWithError("the page turn listed no rows");
    forward = !forward;
  }
}
BENCHMARK(BM_SearchPageTurn)->UseManualTime()->Iterations(6)->Unit(benchmark::kMillisecond);

// The same result page from curl on the connection a first page opened.
void BM_CurlSearchPageTurn(benchmark::State& state) {
  Program program;
  forum::show_board_page_count(program.forum);
  program.search();
  const std::string result_address = program.state.search_result_address;
  if (result_address.empty()) {
    state.SkipWithError("the search failed");
    return;
  }
  const std::string requests =
      curl_request(listing_url(1)) + " --next" +
      curl_request(g_forum->site.search_result_page_url(result_address, 2));
  time_last_curl_request(state, requests, 2);
}
BENCHMARK(BM_CurlSearchPageTurn)->UseManualTime()->Iterations(6)->Unit(benchmark::kMillisecond);

// Of all runs, the one whose later loads were fastest on average, as the other benchmarks
// report their fastest run.
const TenLoads& fastest(const std::vector<TenLoads>& runs) {
  return *std::min_element(runs.begin(), runs.end(), [](const TenLoads& a, const TenLoads& b) {
    return mean(a.later_seconds) < mean(b.later_seconds);
  });
}

void print_ten_loads(const std::string& name, const std::vector<TenLoads>& runs) {
  if (runs.empty()) return;
  const TenLoads& best = fastest(runs);
  print_result(name + "_load", mean(best.later_seconds));
  print_result(name + "_slowest_load",
               *std::max_element(best.later_seconds.begin(), best.later_seconds.end()));
  int connections = 0, full_handshakes = 0;
  for (const TenLoads& run : runs) {
    connections = std::max(connections, run.connections);
    full_handshakes = std::max(full_handshakes, run.full_handshakes);
  }
  print_result(name + "_connections", connections);
  print_result(name + "_full_handshakes", full_handshakes);
}

}  // namespace

int main(int argc, char** argv) {
  keep_large_buffers_in_heap();  // as the program does at start
  const TestCertificates& certificates = test_certificates();
  DemoForumServer server({certificates.loopback, certificates.loopback_key});
  const int server_port = server.bind_loopback(0);
  DelayRelay relay(server_port, kOneWay);
  const std::string base = "https://127.0.0.1:" + std::to_string(relay.port());
  Forum forum{server, relay, base, certificates.authority, Site(base)};
  g_forum = &forum;
  const DemoSite site = build_demo_site(forum.base);
  // The benchmark times the requests, not the form token: the fixed one is taken.
  std::thread serving([&] {
    server.serve(site, {.form_hash_check = FormHashCheck::kFixedToken,
                        .search_interval = std::chrono::seconds(0)});
  });
  while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

  benchmark::Initialize(&argc, argv);
  RecordingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  print_ten_loads("latency_listing_ours", g_ours);
  print_ten_loads("latency_listing_curl", g_curl);
  print_result("latency_startup_ours", reporter.seconds["BM_StartUp/iterations:5/manual_time"]);
  print_result("latency_startup_curl", reporter.seconds["BM_CurlStartUp/iterations:5/manual_time"]);
  print_result("latency_search_ours", reporter.seconds["BM_Search/iterations:5/manual_time"]);
  print_result("latency_search_curl", reporter.seconds["BM_CurlSearch/iterations:5/manual_time"]);
  print_result("latency_page_turn_ours",
               reporter.seconds["BM_SearchPageTurn/iterations:6/manual_time"]);
  print_result("latency_page_turn_curl",
               reporter.seconds["BM_CurlSearchPageTurn/iterations:6/manual_time"]);
  benchmark::Shutdown();
  server.stop();
  serving.join();
}
