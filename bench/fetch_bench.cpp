// Downloads a 20 MB body from a loopback server with fetch_web_page and with the curl
// command-line tool, then prints our time as a multiple of curl's and the peak memory one
// fetch_web_page call needs above what the process held before it.
//
// Where first touching memory is slow, as in many virtual machines, most of our time goes to
// the page faults of filling the 20 MB result, which curl writing to /dev/null never pays.
// Running with GLIBC_TUNABLES=glibc.malloc.hugetlb=1 (huge pages for large blocks) shows the
// cost of the transfer itself.

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "app/allocator_policy.h"
#include "bench/bench_results.h"
#include "testing/measures/resident_memory.h"
#include "web/curl_internet_client.h"
#include "web/fetch_web_page.h"

using app::keep_large_buffers_in_heap;
using test_support::status_kilobytes;
using text::ByteBuffer;
using web::CurlInternetClient;
using web::fetch_web_page;

namespace {

constexpr size_t kBodySize = 20 << 20;
std::string g_url;

// Serves the body from a child process, so that the server's memory is not counted as ours.
pid_t start_server_process() {
  int port_pipe[2];
  if (pipe(port_pipe) != 0) return -1;
  pid_t pid = fork();
  if (pid == 0) {
    static const std::string body(kBodySize, 'x');
    httplib::Server server;
    server.Get("/body", [](const httplib::Request&, httplib::Response& response) {
      response.set_content_provider(body.size(), "application/octet-stream",
                                    [](size_t offset, size_t length, httplib::DataSink& sink) {
                                      return sink.write(body.data() + offset,
                                                        std::min<size_t>(length, 1 << 16));
                                    });
    });
    int port = server.bind_to_any_port("127.0.0.1");
    if (write(port_pipe[1], &port, sizeof port) != sizeof port) _exit(1);
    server.listen_after_bind();
    _exit(0);
  }
  int port = 0;
  if (read(port_pipe[0], &port, sizeof port) != sizeof port) return -1;
  close(port_pipe[0]);
  close(port_pipe[1]);
  g_url = "http://127.0.0.1:" + std::to_string(port) + "/body";
  return pid;
}

void BM_FetchWebPage(benchmark::State& state) {
  CurlInternetClient client;
  for (auto _ : state) {
    ByteBuffer body = fetch_web_page(client, {.url = g_url}).body;
    if (body.size() != kBodySize) state.SkipWithError("short body");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBodySize));
}
BENCHMARK(BM_FetchWebPage)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_CurlCommandLine(benchmark::State& state) {
  const char* argv[] = {"curl", "-s", "-o", "/dev/null", g_url.c_str(), nullptr};
  for (auto _ : state) {
    pid_t pid = 0;
    int status = 0;
    if (posix_spawnp(&pid, "curl", nullptr, nullptr, const_cast<char* const*>(argv), environ) !=
            0 ||
        waitpid(pid, &status, 0) != pid || status != 0) {
      state.SkipWithError("curl failed");
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBodySize));
}
BENCHMARK(BM_CurlCommandLine)->UseRealTime()->Unit(benchmark::kMillisecond);

// The resident memory one call adds at its peak, in bytes, measured in a fresh child process
// so that nothing an earlier fetch left in the allocator hides or inflates it. libcurl and
// OpenSSL set themselves up on a small request first; then the high-water mark is reset to the
// resident size and the 20 MB body is fetched by a new client.
long peak_bytes_of_one_fetch() {
  int result_pipe[2];
  if (pipe(result_pipe) != 0) return -1;
  pid_t pid = fork();
  if (pid == 0) {
    {
      CurlInternetClient setup_client;
      (void)fetch_web_page(setup_client, {.url = g_url + "-missing"}).body;
    }
    long peak = -1;
    {
      CurlInternetClient client;
      std::ofstream("/proc/self/clear_refs") << "5";
      const long baseline = status_kilobytes("VmRSS");
      ByteBuffer body = fetch_web_page(client, {.url = g_url}).body;
      if (body.size() == kBodySize) peak = (status_kilobytes("VmHWM") - baseline) * 1024;
    }
    if (write(result_pipe[1], &peak, sizeof peak) != sizeof peak) _exit(1);
    _exit(0);
  }
  long peak = -1;
  if (read(result_pipe[0], &peak, sizeof peak) != sizeof peak) peak = -1;
  waitpid(pid, nullptr, 0);
  close(result_pipe[0]);
  close(result_pipe[1]);
  return peak;
}

}  // namespace

int main(int argc, char** argv) {
  keep_large_buffers_in_heap();  // as the program does at start
  pid_t server = start_server_process();
  if (server <= 0) return 1;
  const long peak = peak_bytes_of_one_fetch();
  benchmark::Initialize(&argc, argv);
  RecordingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  kill(server, SIGTERM);
  waitpid(server, nullptr, 0);

  const double ours = reporter.seconds["BM_FetchWebPage/real_time"];
  const double curl = reporter.seconds["BM_CurlCommandLine/real_time"];
  if (ours > 0 && curl > 0) {
    std::printf("fetch_web_page / curl time: %.2f (target at most 1.2)\n", ours / curl);
  }
  std::printf("peak memory of one fetch above baseline: %.1f MB = %.2f x the body (target < 3)\n",
              static_cast<double>(peak) / (1 << 20),
              static_cast<double>(peak) / static_cast<double>(kBodySize));
  print_result("fetch_ours", ours);
  print_result("fetch_curl", curl);
  print_result("fetch_peak_bodies", static_cast<double>(peak) / static_cast<double>(kBodySize));
  benchmark::Shutdown();
}
