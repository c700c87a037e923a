// What a broken or hostile server can do to a request, each case bounded in time by the
// client's shortened time-outs.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "testing/loopback/faulty_peer.h"
#include "testing/loopback/loopback_fixtures.h"
#include "testing/measures/resident_memory.h"
#include "web/curl_internet_client.h"
#include "web/fetch_web_page.h"

namespace web {

using test_support::FaultyPeer;
using test_support::kResidentFiguresSkewed;
using test_support::test_certificates;
using test_support::unused_port;
using text::ByteBuffer;
using text::Text;

namespace {

using namespace std::chrono_literals;
using After = FaultyPeer::After;

constexpr size_t kBodyCap = 1 << 20;

std::string chunk_of(const std::string& bytes) {
  char size[16];
  snprintf(size, sizeof size, "%zx\r\n", bytes.size());
  return size + bytes + "\r\n";
}

TEST(NetworkFaults, EveryFaultEndsInTimeWithAnEmptyOrIntactBodyAndSaysWhy) {
  const std::string ok = "HTTP/1.1 200 OK\r\n";
  const std::string kilobyte(1024, 'k');
  struct Case {
    const char* name;
    std::optional<std::string> response;  // none: nothing listens
    After after;
    std::string repeated;
    std::chrono::milliseconds pause;
    std::string body;      // what the caller gets
    bool body_may_be_cut;  // any beginning of `body` will do
    std::chrono::milliseconds at_least, below;
    int connections;   // accepted by the server
    Text raw_headers;  // empty: not checked
    ExchangeOutcome outcome;
    bool secure = false;  // the peer speaks TLS
  };
  const Case kCases[] = {
      {"connection refused",
       std::nullopt,
       After::kClose,
       "",
       0ms,
       "",
       false,
       0ms,
       1000ms,
       0,
       {},
       ExchangeOutcome::kCannotConnect},
      {"accepted and never answered",
       "",
       After::kHold,
       "",
       0ms,
       "",
       false,
       1900ms,
       3500ms,
       1,
       {},
       ExchangeOutcome::kTimedOut},
      {"reset in the middle of the body",
       ok + "Content-Length: 100000\r\n\r\n" + kilobyte,
       After::kReset,
       "",
       0ms,
       kilobyte,
       true,
       0ms,
       1000ms,
       1,
       {},
       ExchangeOutcome::kBroken},
      {"redirect loop",
       "HTTP/1.1 302 Found\r\nLocation: /loop\r\nContent-Length: 0\r\nConnection: close\r\n\r\n",
       After::kClose,
       "",
       0ms,
       "",
       false,
       0ms,
       2000ms,
       static_cast<int>(CurlInternetClient::kMaxRedirects) + 1,
       {},
       ExchangeOutcome::kBroken},
      {"broken chunked encoding",
       ok + "Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\nzz\r\nmore\r\n0\r\n\r\n",
       After::kClose,
       "",
       0ms,
       "hello",
       true,
       0ms,
       1000ms,
       1,
       {},
       ExchangeOutcome::kBroken},
      {"head over 5000 bytes",
       ok + "Set-Cookie: a=1\r\nX-Pad: " + std::string(60000, 'p') +
           "\r\nContent-Length: 2\r\n\r\nok",
       After::kClose, "", 0ms, "ok", false, 0ms, 1000ms, 1, Text(5000, ' '),
       ExchangeOutcome::kCompleted},
      {"head that never ends", ok, After::kRepeat, "X-Pad: " + kilobyte + "\r\n", 0ms, "", false,
       0ms, 2000ms, 1, Text(5000, ' '), ExchangeOutcome::kBroken},
      {"declared body beyond the cap",
       ok + "Content-Length: 1000000000000\r\n\r\n" + kilobyte,
       After::kHold,
       "",
       0ms,
       "",
       false,
       0ms,
       1000ms,
       1,
       {},
       ExchangeOutcome::kBodyTooLarge},
      {"chunked body beyond the cap",
       ok + "Transfer-Encoding: chunked\r\n\r\n",
       After::kRepeat,
       chunk_of(kilobyte),
       0ms,
       "",
       false,
       0ms,
       2000ms,
       1,
       {},
       ExchangeOutcome::kBodyTooLarge},
      {"body dripping a byte at a time",
       ok + "Content-Length: 100000\r\n\r\n",
       After::kRepeat,
       "d",
       300ms,
       std::string(20, 'd'),
       true,
       2500ms,
       4500ms,
       1,
       {},
       ExchangeOutcome::kTimedOut},
      // A body without a declared length ends where the connection ends; over TLS only a
      // session ended with its close_notify says that the whole body came.
      {"body to the end of a TLS session",
       ok + "\r\n" + kilobyte,
       After::kClose,
       "",
       0ms,
       kilobyte,
       false,
       0ms,
       1000ms,
       1,
       {},
       ExchangeOutcome::kCompleted,
       true},
      {"body cut by a TCP close inside a TLS session",
       ok + "\r\n" + kilobyte,
       After::kCloseWithoutTlsEnd,
       "",
       0ms,
       "",
       false,
       0ms,
       1000ms,
       1,
       {},
       ExchangeOutcome::kBroken,
       true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::optional<FaultyPeer> peer;
    if (c.response) peer.emplace(*c.response, c.after, c.repeated, c.pause, c.secure);
    const std::string url =
        peer ? peer->url("/page") : "http://127.0.0.1:" + std::to_string(unused_port()) + "/page";
    // libcurl measures the speed once per second of the wall clock, so a stall time-out of a
    // single second could end a transfer that keeps up a byte every 300 ms.
    CurlInternetClient client({.stall_timeout = 2s,
                               .transfer_timeout = 3s,
                               .body_cap = kBodyCap,
                               .ca_file = test_certificates().authority});
    const auto start = std::chrono::steady_clock::now();
    const WebResult result = fetch_web_page(client, {.url = url});
    const auto elapsed = std::chrono::steady_clock::now() - start;
    const ByteBuffer& body = result.body;
    const ExchangeStatus& status = result.status;
    const Text& raw_headers = result.raw_headers;
    const Text& returned_cookies = result.returned_cookies;

    if (c.body_may_be_cut) {
      EXPECT_TRUE(c.body.starts_with(body.view())) << body.view();
    } else {
      EXPECT_EQ(body.view(), c.body);
    }
    EXPECT_EQ(status.outcome, c.outcome);
    EXPECT_GE(elapsed, c.at_least);
    EXPECT_LT(elapsed, c.below);
    if (peer) {
      EXPECT_EQ(peer->connections(), c.connections);
      // Whatever the server keeps sending, the client takes in little more than the cap.
      EXPECT_LT(peer->bytes_sent(), 8 * kBodyCap);
    }
    if (!c.raw_headers.empty()) {
      EXPECT_EQ(raw_headers, c.raw_headers);
      EXPECT_EQ(returned_cookies, "");
    }
  }
}

// The resident memory that fetching url with a client of the default settings adds at its
// peak, measured by a fresh process so that nothing this one freed before counts.
long peak_bytes_of_fetching(const std::string& url) {
  const std::string command = std::string("'") + BODY_PEAK_PROBE + "' '" + url +
                              "' http://127.0.0.1:" + std::to_string(unused_port()) + "/";
  std::unique_ptr<FILE, int (*)(FILE*)> probe(popen(command.c_str(), "r"), pclose);
  long peak = -1;
  if (!probe || std::fscanf(probe.get(), "%ld", &peak) != 1) return -1;
  return peak;
}

// A real page (about 100 KB, 21 MB at the most seen) loads whole under the default cap; a body
// of unknown length that runs past the cap is refused at little more than the cap's cost.
TEST(NetworkFaults, DefaultCapTakesLargePagesAndARefusedBodyCostsLittleMore) {
  const std::string ok = "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n";
  FaultyPeer large_page(ok + std::string(21'000'000, 'p'), After::kClose);
  CurlInternetClient client;
  const WebResult result = fetch_web_page(client, {.url = large_page.url("/")});
  EXPECT_EQ(result.body.size(), 21'000'000u);
  EXPECT_TRUE(result.status.page_came());

  if (kResidentFiguresSkewed) GTEST_SKIP() << "AddressSanitizer keeps freed memory";
  FaultyPeer endless("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n", After::kRepeat,
                     chunk_of(std::string(64 << 10, 'e')));
  const double cap = static_cast<double>(CurlClientSettings().body_cap);
  const long peak = peak_bytes_of_fetching(endless.url("/page"));
  EXPECT_GT(peak, 0.9 * cap);  // the body did grow to the cap
  EXPECT_LE(peak, 1.1 * cap) << "peak " << peak / double(1 << 20) << " MiB";
}

}  // namespace

}  // namespace web
