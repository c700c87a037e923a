/*
 * Tests the libcurl-backed InternetClient end to end against loopback servers: httplib servers,
 * raw peers that send a fixed answer and capture the request, keep-alive peers that count
 * connections and exchanges, a proxy, and peers that misbehave. Most tests go through
 * fetch_web_page, so they check what its caller sees: body bytes, the final response head, cookies
 * and the exchange outcome. The proxy test instead drives open, connect, open_request, send and
 * read in that order, then closes the handles in reverse. Each case builds its own client unless
 * the test checks state a client keeps across requests, such as cookies, connections or TLS
 * sessions.
 */
#include "web/curl_internet_client.h"

#include <gtest/gtest.h>
#include <openssl/ssl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <thread>
#include <tuple>

#include "testing/loopback/faulty_peer.h"
#include "testing/loopback/keep_alive_peer.h"
#include "testing/loopback/loopback_fixtures.h"
#include "testing/measures/resident_memory.h"
#include "web/cookie_bounds.h"
#include "web/fetch_web_page.h"

namespace web {

using test_support::FaultyPeer;
using test_support::KeepAlivePeer;
using test_support::kResidentFiguresSkewed;
using test_support::LoopbackHttpServer;
using test_support::RawHttpPeer;
using test_support::RequestLog;
using test_support::serve_in_pieces;
using test_support::status_kilobytes;
using test_support::test_certificates;
using test_support::TestCertificates;
using test_support::TinyProxy;
using test_support::unused_port;
using text::ByteBuffer;
using text::Text;

namespace {

using namespace std::chrono_literals;

// The User-Agent expected on a request whose caller gives none; the GET, POST, HEAD and large POST
// cases compare the captured line against it.
constexpr char kDefaultAgent[] = "Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)";

// The header block fetch_web_page is expected to compose for a url when the caller adds nothing:
// four lines joined by CR LF with no trailing CR LF, so a caller's extra line, like the Cookie
// line in the no-response test, follows after one more CR LF.
Text default_lines(const Text& url) {
  return "Accept: */*\r\nReferer: " + url +
         "\r\nAccept-Language: zh-cn\r\nContent-Type: application/x-www-form-urlencoded";
}

// Gives the text (none) for an absent header, so a failed EXPECT prints a readable value; the
// proxy test compares against (none) to tell whether a Via line came.
std::string header_of(const RequestLog::Entry& entry, const std::string& name) {
  auto it = entry.headers.find(name);
  return it == entry.headers.end() ? "(none)" : it->second;
}

// The header lines of a raw request, sorted, and its body.
std::vector<std::string> sorted_header_lines(const std::string& request) {
  std::vector<std::string> lines;
  // Skips the request line, so start lands on the first header line.
  size_t start = request.find("\r\n") + 2;
  // Stops at the empty line that ends the head, where the next CR LF is found at start itself; a
  // request with no header lines ends the loop at once.
  for (size_t end; (end = request.find("\r\n", start)) != start; start = end + 2) {
    lines.push_back(request.substr(start, end - start));
  }
  // Sorted so the comparison does not depend on the order in which the client writes its header
  // lines.
  std::sort(lines.begin(), lines.end());
  return lines;
}

size_t occurrences(const std::string& text, const std::string& needle) {
  size_t count = 0;
  // The search resumes one byte after each match, so overlapping matches count: "aa" in "aaa"
  // counts 2.
  for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) {
    ++count;
  }
  return count;
}

std::string body_of(const std::string& request) {
  // The bytes after the first blank line; a request without a body gives empty text.
  return request.substr(request.find("\r\n\r\n") + 4);
}

// A body with every byte value, zeros included.
std::string patterned_bytes(size_t size) {
  std::string bytes(size, '\0');
  // Since 7 is odd, i * 7 alone cycles through all 256 values; the i / 251 term shifts the cycle
  // every 251 bytes, so the pattern has no 256-byte period. E.g. i = 0 gives 0, while i = 251
  // gives (1757 + 1) % 256 = 222.
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) % 256);
  return bytes;
}

TEST(CurlFetch, BodiesArriveByteForByteBothWays) {
  // 20 MB, below the default 32 MB body_cap, so the whole body must come back.
  const std::string big = patterned_bytes(20 << 20);
  // Built with an explicit length of 6 so the NULs stay in the string; the C-string constructor
  // would stop at the first zero.
  const std::string zeros("a\0b\0\0c", 6);
  httplib::Server server;
  RequestLog log;
  server.Get("/big", [&](const httplib::Request&, httplib::Response& response) {
    response.set_content(big, "application/octet-stream");
  });
  server.Get("/zeros", [&](const httplib::Request&, httplib::Response& response) {
    response.set_content(zeros, "application/octet-stream");
  });
  server.Post("/echo", [&](const httplib::Request& request, httplib::Response& response) {
    log.add(request);
    response.set_content(request.body, "application/octet-stream");
  });
  LoopbackHttpServer running(server);
  // method is cast to Method: 0 is GET and 1 is POST, the numbering the header test also uses.
  // sent and received refer to strings that live for the whole test.
  struct Case {
    const char* name;
    const char* path;
    int32_t method;
    const std::string& sent;
    const std::string& received;
  };
  // The empty body both GET cases send.
  const std::string none;
  const Case kCases[] = {
      {"20 MB GET", "/big", 0, none, big},
      {"GET with zero bytes", "/zeros", 0, none, zeros},
      {"20 MB POST", "/echo", 1, big, big},
      {"POST with zero bytes", "/echo", 1, zeros, zeros},
  };
  // One client for all four cases, so later cases may reuse the connection earlier ones left open.
  CurlInternetClient client;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // httplib takes at most 8 KB of a form body, so the bytes go as what they are.
    ByteBuffer body = fetch_web_page(client, {.url = running.url(c.path),
                                              .method = static_cast<Method>(c.method),
                                              .headers = "Content-Type: application/octet-stream",
                                              .byte_body = ByteBuffer(c.sent)})
                          .body;
    EXPECT_EQ(body.size(), c.received.size());
    // Compared as a bool so a mismatch of 20 MB is not printed in full.
    EXPECT_TRUE(body.view() == c.received);
  }
  // Only the POST handler logs; entry 0 must be the 20 MB body and entry 1 the six bytes with
  // zeros.
  ASSERT_EQ(log.entries().size(), 2u);
  EXPECT_TRUE(log.entries()[0].body == big);
  EXPECT_EQ(log.entries()[1].body, zeros);
}

TEST(CurlFetch, ServerSeesTheComposedBlockTheAgentAndNothingElse) {
  struct Case {
    const char* name;
    int32_t method;
    Text text_body;
    Text headers;
    std::optional<Text> cookies;
    std::vector<std::string> lines;  // besides the default lines, Host and Content-Length
    std::string body;
  };
  // The GET case drops its text body: nothing follows the head and no Content-Length line appears,
  // while HEAD still sends a=1 with Content-Length 3.
  const Case kCases[] = {
      {"GET", 0, "ignored=1", "", std::nullopt, {"User-Agent: " + Text(kDefaultAgent)}, ""},
      {"POST", 1, "a=1&b=2", "", std::nullopt, {"User-Agent: " + Text(kDefaultAgent)}, "a=1&b=2"},
      {"empty POST", 1, "", "", std::nullopt, {"User-Agent: " + Text(kDefaultAgent)}, ""},
      {"HEAD", 2, "a=1", "", std::nullopt, {"User-Agent: " + Text(kDefaultAgent)}, "a=1"},
      {"large POST",
       1,
       Text(2 << 20, 'x'),
       "",
       std::nullopt,
       {"User-Agent: " + Text(kDefaultAgent)},
       Text(2 << 20, 'x')},
      {"caller's agent and cookies",
       0,
       "",
       "User-Agent: Probe/1.0\r\nX-Probe: 1",
       "sid=1",
       {"User-Agent: Probe/1.0", "X-Probe: 1", "Cookie: sid=1"},
       ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // A fresh peer per case answers an empty 200; it is told the body length the request will
    // carry.
    RawHttpPeer peer("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", c.body.size());
    const std::string host = "127.0.0.1:" + std::to_string(peer.port());
    const Text url = "http://" + host + "/path?q=1";
    CurlInternetClient client;
    EXPECT_TRUE(fetch_web_page(client, {.url = url,
                                        .method = static_cast<Method>(c.method),
                                        .text_body = c.text_body,
                                        .cookies = c.cookies,
                                        .headers = c.headers})
                    .status.page_came());
    const std::string request = peer.request();

    // Maps the method number to the verb expected on the request line: 1 POST, 2 HEAD, anything
    // else GET.
    const char* verb = c.method == 1 ? "POST" : c.method == 2 ? "HEAD" : "GET";
    EXPECT_EQ(request.substr(0, request.find("\r\n")), verb + std::string(" /path?q=1 HTTP/1.1"));
    std::vector<std::string> want = {"Accept: */*", "Referer: " + url, "Accept-Language: zh-cn",
                                     "Content-Type: application/x-www-form-urlencoded",
                                     "Host: " + host};
    want.insert(want.end(), c.lines.begin(), c.lines.end());
    // Every method but GET carries Content-Length, even the empty POST with 0.
    if (c.method != 0) want.push_back("Content-Length: " + std::to_string(c.body.size()));
    std::sort(want.begin(), want.end());
    EXPECT_EQ(sorted_header_lines(request), want);
    EXPECT_EQ(body_of(request), c.body);
  }
}

TEST(CurlFetch, ResponseHeadIsTheFinalOneInCrLfLinesUpTo5000Bytes) {
  // Builds a head of exactly size bytes, the closing CR LF CR LF included: the X-Pad value fills
  // what the 60-byte start and the 4 closing bytes leave. E.g. size 4999 gives 4935 x's.
  auto padded_head = [](size_t size) {
    const std::string start = "HTTP/1.1 200 OK\r\nSet-Cookie: p=1\r\nContent-Length: 2\r\nX-Pad: ";
    return start + std::string(size - start.size() - 4, 'x') + "\r\n\r\n";
  };
  struct Case {
    const char* name;
    int32_t method;
    std::string body;  // sent
    std::string response;
    std::string raw_headers;
    Text returned_cookies;
    std::string received;
  };
  // returned_cookies joins the name=value part of each Set-Cookie with "; ", dropping path and
  // HttpOnly. Names of any case come back as Set-Cookie, LF-only lines come back as CR LF, and the
  // interim 100 head is dropped. A head of 5000 bytes is replaced by 5000 spaces and its cookie
  // lost, while the body ok still arrives.
  const Case kCases[] = {
      {"three Set-Cookie lines", 0, "",
       "HTTP/1.1 200 OK\r\nSet-Cookie: a=1; path=/\r\nset-cookie: b=2\r\n"
       "SET-COOKIE: c=3; HttpOnly\r\nContent-Length: 2\r\n\r\nok",
       "HTTP/1.1 200 OK\r\nSet-Cookie: a=1; path=/\r\nSet-Cookie: b=2\r\n"
       "Set-Cookie: c=3; HttpOnly\r\nContent-Length: 2\r\n\r\n",
       "a=1; b=2; c=3", "ok"},
      {"HEAD with a body", 2, std::string("a=1\0b", 5),
       "HTTP/1.1 200 OK\r\nContent-Length: 9\r\nSet-Cookie: h=1; path=/\r\n\r\n",
       "HTTP/1.1 200 OK\r\nContent-Length: 9\r\nSet-Cookie: h=1; path=/\r\n\r\n", "h=1", ""},
      {"HEAD", 2, "", "HTTP/1.1 200 OK\r\nContent-Length: 9\r\nSet-Cookie: h=2\r\n\r\n",
       "HTTP/1.1 200 OK\r\nContent-Length: 9\r\nSet-Cookie: h=2\r\n\r\n", "h=2", ""},
      {"204", 0, "", "HTTP/1.1 204 No Content\r\nSet-Cookie: n=2\r\n\r\n",
       "HTTP/1.1 204 No Content\r\nSet-Cookie: n=2\r\n\r\n", "n=2", ""},
      {"interim 100 dropped", 1, "x=1",
       "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok",
       "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n", "", "ok"},
      {"lines ended by LF alone", 0, "",
       "HTTP/1.1 200 OK\nContent-Length: 2\nset-cookie: l=3\n\nok",
       "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nSet-Cookie: l=3\r\n\r\n", "l=3", "ok"},
      {"4999 bytes", 0, "", padded_head(4999) + "ok", padded_head(4999), "p=1", "ok"},
      {"5000 bytes", 0, "", padded_head(5000) + "ok", std::string(5000, ' '), "", "ok"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    RawHttpPeer peer(c.response, c.body.size());
    CurlInternetClient client;
    const WebResult result =
        fetch_web_page(client, {.url = "http://127.0.0.1:" + std::to_string(peer.port()) + "/p",
                                .method = static_cast<Method>(c.method),
                                .byte_body = ByteBuffer(c.body)});
    EXPECT_EQ(result.body.view(), c.received);
    EXPECT_EQ(result.raw_headers, c.raw_headers);
    EXPECT_EQ(result.returned_cookies, c.returned_cookies);
    // The peer must have received the body byte for byte, the NUL in the HEAD case included.
    EXPECT_EQ(body_of(peer.request()), c.body);
  }
}

TEST(CurlFetch, CookieStoreServesRequestsWithoutSuppliedCookies) {
  httplib::Server server;
  RequestLog log;
  server.Get("/set", [&](const httplib::Request& request, httplib::Response& response) {
    log.add(request);
    response.set_header("Set-Cookie", request.get_param_value("name") + "=" +
                                          request.get_param_value("value") + "; path=/");
  });
  server.Get("/echo", [&](const httplib::Request& request, httplib::Response& response) {
    log.add(request);
    response.set_content(request.get_header_value("Cookie"), "text/plain");
  });
  LoopbackHttpServer running(server);
  auto text_of = [](const ByteBuffer& body) { return std::string(body.view()); };
  CurlInternetClient client;

  // The cookie set here goes into the client's store and rides on the next request that supplies
  // no cookies.
  EXPECT_TRUE(
      fetch_web_page(client, {.url = running.url("/set?name=sid&value=42")}).status.page_came());
  EXPECT_EQ(text_of(fetch_web_page(client, {.url = running.url("/echo")}).body), "sid=42");

  // Empty cookie text differs from none: the store is bypassed and no Cookie line is sent at all.
  EXPECT_EQ(text_of(fetch_web_page(client, {.url = running.url("/echo"), .cookies = ""}).body), "");
  EXPECT_EQ(log.entries().back().headers.count("Cookie"), 0u);

  // Supplied cookies replace the store for this request; the answer's cookie is put in front of
  // them in result.cookies.
  const WebResult mine =
      fetch_web_page(client, {.url = running.url("/set?name=other&value=7"), .cookies = "mine=1"});
  EXPECT_EQ(header_of(log.entries().back(), "Cookie"), "mine=1");
  EXPECT_EQ(log.entries().back().headers.count("Cookie"), 1u);
  EXPECT_EQ(mine.cookies, "other=7; mine=1");
  // other=7, set in answer to a request with its own cookies, did not enter the store.
  EXPECT_EQ(text_of(fetch_web_page(client, {.url = running.url("/echo")}).body), "sid=42");

  CurlInternetClient another_client;
  // A second client starts with an empty store of its own.
  EXPECT_EQ(text_of(fetch_web_page(another_client, {.url = running.url("/echo")}).body), "");
}

// A server that sets 50 new cookies of 4 KB on every answer: the store keeps to what one Cookie
// line carries, the memory it takes stays flat, and the session cookie set before the flood
// still goes with every request.
TEST(CurlFetch, CookieStoreKeepsToWhatOneCookieLineCarries) {
  // An answer of ok with one Set-Cookie line per cookie, each with path=/ so it is sent for every
  // path of the host.
  auto answer_setting = [](const std::vector<std::string>& cookies) {
    std::string head = "HTTP/1.1 200 OK\r\n";
    for (const std::string& cookie : cookies) head += "Set-Cookie: " + cookie + "; path=/\r\n";
    return head + "Content-Length: 2\r\n\r\nok";
  };
  CurlInternetClient client;
  {
    // Scoped to the block so the login peer is gone before the flood; its sid=42 must still be
    // sent at the end.
    RawHttpPeer login(answer_setting({"sid=42"}));
    EXPECT_TRUE(
        fetch_web_page(client, {.url = "http://127.0.0.1:" + std::to_string(login.port()) + "/"})
            .status.page_came());
  }
  // Resident memory is sampled after the fifth load, when the store has had time to fill to its
  // caps, so growth counts what the remaining loads add.
  long resident_after_five = 0;
  for (int load = 1; load <= 30; ++load) {
    std::vector<std::string> flood;
    // 50 cookies of a little over 4000 bytes each, about 200 KB per answer, with names unique per
    // load so none replaces an earlier one.
    for (int i = 0; i < 50; ++i) {
      flood.push_back("f" + std::to_string(load) + "_" + std::to_string(i) + "=" +
                      std::string(4000, 'x'));
    }
    RawHttpPeer flooding(answer_setting(flood));
    const std::string url = "http://127.0.0.1:" + std::to_string(flooding.port()) + "/";
    EXPECT_EQ(fetch_web_page(client, {.url = url}).body.view(), "ok");
    if (load == 5) resident_after_five = status_kilobytes("VmRSS");
  }
  const long growth = status_kilobytes("VmRSS") - resident_after_five;

  RawHttpPeer echo(answer_setting({}));
  EXPECT_TRUE(
      fetch_web_page(client, {.url = "http://127.0.0.1:" + std::to_string(echo.port()) + "/"})
          .status.page_came());
  const std::string request = echo.request();
  // The position after the 10 bytes of CR LF and "Cookie: "; when the line is missing, find gives
  // npos and adding 10 wraps to 9, which the next check catches.
  const size_t start = request.find("\r\nCookie: ") + 10;
  ASSERT_GT(start, 10u) << request;
  const std::string sent = request.substr(start, request.find("\r\n", start) - start);
  // Pairs are joined by "; ", so the count is one more than the separators.
  const size_t items = occurrences(sent, "; ") + 1;
  EXPECT_LE(items, kMostCookiesForAHost);
  // Takes away the 2 bytes of each separator so only cookie bytes are weighed: "a=1; b=2" has 8
  // bytes, 2 items, 6 cookie bytes.
  EXPECT_LE(sent.size() - 2 * (items - 1), kMostCookieBytes);
  // sid=42 may stand first or later, but must be whole: starts_with covers the first place and ";
  // sid=42" any other.
  EXPECT_TRUE(sent.starts_with("sid=42; ") || sent.find("; sid=42") != std::string::npos) << sent;
  // Before the store had caps, each of the 25 loads added 200 KB.
  if (!kResidentFiguresSkewed) {
    // 500 KB is under three loads' worth, so a store that kept even a few floods would fail.
    EXPECT_LT(growth, 500) << growth << " KB";
  }
}

TEST(CurlFetch, RequestsInARowShareOneConnectionUntilTheServerClosesIt) {
  KeepAlivePeer peer;
  CurlInternetClient client;
  for (const char* answer : {"answer 1", "answer 2", "answer 3"}) {
    // The peer numbers its answers, so "answer 3" proves the third request got its own answer on
    // the one connection.
    EXPECT_EQ(fetch_web_page(client, {.url = peer.url("/page")}).body.view(), answer);
  }
  EXPECT_EQ(peer.connections(), 1);

  peer.close_connections();
  // After the peer closed its connections the fourth request opens a second one and still
  // succeeds.
  EXPECT_EQ(fetch_web_page(client, {.url = peer.url("/page")}).body.view(), "answer 4");
  EXPECT_EQ(peer.connections(), 2);
}

// Bytes a server sends after an answer, at once or while the connection is idle, are never read
// as the answer to the next request: the connection that holds them is closed, and the next
// request, a POST among them, goes out once on a new one. A server that sends exactly its
// answers keeps one connection.
TEST(CurlFetch, BytesLeftAfterAnAnswerAreNeverTheNextAnswer) {
  using Leftover = KeepAlivePeer::Leftover;
  const std::string second_answer = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nstale";
  struct Case {
    const char* name;
    Leftover leftover;
    bool secure;
    int connections;
  };
  // With nothing left over, all three requests share one connection; any leftover spoils the
  // connection it sits on, so each request opens its own and the count is 3.
  const Case kCases[] = {
      {"nothing", {}, false, 1},
      {"nothing, TLS", {}, true, 1},
      {"a second answer right after", {second_answer, 0ms}, false, 3},
      {"a second answer right after, in the same TLS record", {second_answer, 0ms}, true, 3},
      {"CR LF after each body", {"\r\n", 0ms}, false, 3},
      {"CR LF after each body, in the same TLS record", {"\r\n", 0ms}, true, 3},
      {"CR LF 0.1 s after each body", {"\r\n", 100ms}, false, 3},
      {"CR LF 0.1 s after each body, TLS", {"\r\n", 100ms}, true, 3},
      {"a second answer 0.3 s later", {second_answer, 300ms}, false, 3},
      {"a second answer 0.3 s later, TLS", {second_answer, 300ms}, true, 3},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    KeepAlivePeer peer(c.leftover, c.secure);
    // Trusting the test authority lets the TLS cases verify; one setting serves plain and TLS
    // cases alike.
    CurlInternetClient client({.ca_file = test_certificates().authority});
    const WebRequest requests[] = {
        {.url = peer.url("/page")},
        {.url = peer.url("/form"), .method = Method::kPost, .text_body = "q=1"},
        {.url = peer.url("/page")},
    };
    for (size_t i = 0; i < std::size(requests); ++i) {
      const WebResult result = fetch_web_page(client, requests[i]);
      EXPECT_EQ(result.status.outcome, ExchangeOutcome::kCompleted);
      // answer N for request N shows that no leftover stale body or stray CR LF was taken as an
      // answer.
      EXPECT_EQ(result.body.view(), "answer " + std::to_string(i + 1));
      // The user reads the page before the next click; a late leftover has arrived by then.
      std::this_thread::sleep_for(c.leftover.delay * 2);
    }
    // Exactly three exchanges: the POST went out once, not again after its connection was found
    // spoiled.
    EXPECT_EQ(peer.exchanges().size(), 3u);
    EXPECT_EQ(peer.connections(), c.connections);
  }
}

// The TLS handshakes a server completed: [0] full ones, [1] those that resumed a session.
void count_handshake(const SSL* ssl, int where, int /*ret*/) {
  // The info callback fires at many points of a handshake; only completed handshakes are counted.
  if (!(where & SSL_CB_HANDSHAKE_DONE)) return;
  // The counters reach the callback through the server context's app data, set to the test's
  // two-element array.
  auto* counts = static_cast<std::atomic<int>*>(SSL_CTX_get_app_data(SSL_get_SSL_CTX(ssl)));
  ++counts[SSL_session_reused(ssl) ? 1 : 0];
}

TEST(CurlFetch, NewConnectionsResumeTheTlsSessionOfTheFirst) {
  const TestCertificates& certificates = test_certificates();
  httplib::SSLServer server(certificates.loopback.c_str(), certificates.loopback_key.c_str());
  std::atomic<int> handshakes[2] = {0, 0};
  SSL_CTX_set_app_data(server.ssl_context(), handshakes);
  SSL_CTX_set_info_callback(server.ssl_context(), count_handshake);
  server.set_keep_alive_max_count(1);  // a new connection for every request
  server.Get("/page", [](const httplib::Request&, httplib::Response& response) {
    response.set_content("page", "text/plain");
  });
  LoopbackHttpServer running(server);
  CurlInternetClient client({.ca_file = certificates.authority});
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(fetch_web_page(client, {.url = running.url("/page", "https")}).body.view(), "page");
  }
  // One full handshake on the first connection, then two resumed on the new connections, since the
  // client keeps the TLS session across them.
  EXPECT_EQ(handshakes[0], 1);
  EXPECT_EQ(handshakes[1], 2);
}

// A server ends an idle connection on its own; a request then either finds it closed or, when
// the close is still on its way, goes out on it and gets no answer. A request found closed goes
// out once, on a new connection. One that went out and got no answer is sent again on a new
// connection only when sending it twice does no harm: a POST the server may have taken in
// is not, and fails as broken.
TEST(CurlFetch, ARequestOnAClosedConnectionIsSentAgainOnlyWhenThatIsHarmless) {
  using Exchange = KeepAlivePeer::Exchange;
  struct Case {
    const char* name;
    void (KeepAlivePeer::*fault)();
    Method method;
    std::vector<std::tuple<int, std::string, bool>> exchanges;  // connection, body, answered
    std::string body;
    ExchangeOutcome outcome;
  };
  // The peer numbers answers by exchange, so in the GET case the dropped exchange uses up number 2
  // and the resent GET gets answer 3. In the POST cases the exchange list shows where the body
  // went: only on connection 2 when the close was seen first, only on connection 1, unanswered,
  // when it was not.
  const Case kCases[] = {
      {"POST, closed while idle",
       &KeepAlivePeer::close_connections,
       Method::kPost,
       {{1, "", true}, {2, "q=1", true}},
       "answer 2",
       ExchangeOutcome::kCompleted},
      {"GET, closed as the request arrives",
       &KeepAlivePeer::drop_next_request,
       Method::kGet,
       {{1, "", true}, {1, "", false}, {2, "", true}},
       "answer 3",
       ExchangeOutcome::kCompleted},
      {"POST, closed as the request arrives",
       &KeepAlivePeer::drop_next_request,
       Method::kPost,
       {{1, "", true}, {1, "q=1", false}},
       "",
       ExchangeOutcome::kBroken},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    KeepAlivePeer peer;
    CurlInternetClient client;
    EXPECT_TRUE(fetch_web_page(client, {.url = peer.url("/page")}).status.page_came());
    (peer.*c.fault)();
    const WebResult result =
        fetch_web_page(client, {.url = peer.url("/form"), .method = c.method, .text_body = "q=1"});
    EXPECT_EQ(result.body.view(), c.body);
    EXPECT_EQ(result.status.outcome, c.outcome);
    std::vector<std::tuple<int, std::string, bool>> exchanges;
    for (const Exchange& exchange : peer.exchanges()) {
      exchanges.emplace_back(exchange.connection, exchange.body, exchange.answered);
    }
    EXPECT_EQ(exchanges, c.exchanges);
  }
}

TEST(CurlFetch, PostAnsweredByRedirectIsFollowedByGetUnlessNoRedirect) {
  httplib::Server server;
  RequestLog log;
  server.Post("/form", [&](const httplib::Request& request, httplib::Response& response) {
    log.add(request);
    response.set_redirect("/target");
    response.set_content("moved", "text/plain");
  });
  server.Get("/target", [&](const httplib::Request& request, httplib::Response& response) {
    log.add(request);
    response.set_content("target page", "text/plain");
  });
  LoopbackHttpServer running(server);
  struct Case {
    bool no_redirect;
    std::string body;
    std::string status_line;
    std::vector<std::string> requests;
  };
  // Followed, the 302 to a POST becomes a GET of the target without the body; with no_redirect the
  // 302 head and its body moved are the result.
  const Case kCases[] = {
      {false, "target page", "HTTP/1.1 200 OK\r\n", {"POST /form q=1", "GET /target "}},
      {true, "moved", "HTTP/1.1 302 Found\r\n", {"POST /form q=1"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.no_redirect);
    log.clear();
    CurlInternetClient client;
    const WebResult result = fetch_web_page(client, {.url = running.url("/form"),
                                                     .method = Method::kPost,
                                                     .text_body = "q=1",
                                                     .no_redirect = c.no_redirect});
    const Text& raw_headers = result.raw_headers;
    EXPECT_EQ(result.body.view(), c.body);
    EXPECT_TRUE(raw_headers.starts_with(c.status_line)) << raw_headers;
    std::vector<std::string> requests;
    for (const RequestLog::Entry& entry : log.entries()) {
      // Joins method, path and body, so the GET shows as "GET /target " with a trailing space for
      // its empty body.
      requests.push_back(entry.method + " " + entry.path + " " + entry.body);
    }
    EXPECT_EQ(requests, c.requests);
  }
}

TEST(CurlFetch, HttpMayMoveToHttpsButHttpsNeverToPlainHttp) {
  const TestCertificates& certificates = test_certificates();
  httplib::Server plain;
  httplib::SSLServer secure(certificates.loopback.c_str(), certificates.loopback_key.c_str());
  RequestLog plain_log;
  LoopbackHttpServer plain_running(plain), secure_running(secure);
  plain.Get("/to-https", [&](const httplib::Request&, httplib::Response& response) {
    response.set_redirect(secure_running.url("/page", "https"));
  });
  plain.Get("/to-https-and-back", [&](const httplib::Request&, httplib::Response& response) {
    response.set_redirect(secure_running.url("/to-http", "https"));
  });
  secure.Get("/to-http", [&](const httplib::Request&, httplib::Response& response) {
    response.set_redirect(plain_running.url("/page"));
  });
  secure.Get("/page", [](const httplib::Request&, httplib::Response& response) {
    response.set_content("secure page", "text/plain");
  });
  plain.Get("/page", [&](const httplib::Request& request, httplib::Response& response) {
    plain_log.add(request);
    response.set_content("plain page", "text/plain");
  });
  // The port of the TLS peer that /to-peer redirects to, set per loop case before use; atomic
  // since httplib runs handlers on its own threads.
  std::atomic<int> to_http_port{0};
  plain.Get("/to-peer", [&](const httplib::Request&, httplib::Response& response) {
    response.set_redirect("https://127.0.0.1:" + std::to_string(to_http_port) + "/to-http");
  });
  CurlInternetClient client({.ca_file = certificates.authority});

  // A move from http to https is followed.
  EXPECT_EQ(fetch_web_page(client, {.url = plain_running.url("/to-https")}).body.view(),
            "secure page");

  // Once a chain has reached https it never goes back, however it began.
  for (const std::string& start :
       {secure_running.url("/to-http", "https"), plain_running.url("/to-https-and-back")}) {
    SCOPED_TRACE(start);
    const WebResult result = fetch_web_page(client, {.url = start});
    EXPECT_TRUE(result.body.empty());
    // The chain stops at the 302 to plain http: that head is the result, the body is empty, and
    // the plain server never sees a request.
    EXPECT_EQ(result.status.outcome, ExchangeOutcome::kRedirectToHttp);
    EXPECT_TRUE(result.raw_headers.starts_with("HTTP/1.1 302")) << result.raw_headers;
    EXPECT_TRUE(plain_log.entries().empty());
  }
  // libcurl skips every blank and control character in front of the address it follows.
  for (const char* blanks : {"\x0b", "\x0c", "\r", " \t\x0b"}) {
    SCOPED_TRACE(testing::PrintToString(blanks));
    // A TLS peer whose Location puts the given blanks before a plain http address, then closes;
    // the check must see the address as libcurl does.
    FaultyPeer to_http("HTTP/1.1 302 Found\r\nLocation: " + std::string(blanks) +
                           plain_running.url("/page") + "\r\nContent-Length: 0\r\n\r\n",
                       FaultyPeer::After::kClose, {}, {}, true);
    to_http_port = to_http.port();
    // Reaches the peer directly and by a plain page redirecting to it, so the chain is on https
    // before the peer's Location either way.
    for (const std::string& start : {to_http.url("/to-http"), plain_running.url("/to-peer")}) {
      SCOPED_TRACE(start);
      const WebResult result = fetch_web_page(client, {.url = start});
      EXPECT_TRUE(result.body.empty());
      EXPECT_EQ(result.status.outcome, ExchangeOutcome::kRedirectToHttp);
      EXPECT_TRUE(plain_log.entries().empty());
    }
  }
  // Asked not to follow, the redirection itself is the answer.
  const ExchangeStatus status =
      fetch_web_page(client, {.url = secure_running.url("/to-http", "https"), .no_redirect = true})
          .status;
  // Not followed, the 302 is a completed exchange with status 302, not kRedirectToHttp.
  EXPECT_EQ(status.outcome, ExchangeOutcome::kCompleted);
  EXPECT_EQ(status.http_status, 302);
}

TEST(CurlFetch, TlsNeedsATrustedCertificateThatNamesTheHost) {
  const TestCertificates& certificates = test_certificates();
  struct Case {
    const char* name;
    const std::string& certificate;
    const std::string& key;
    bool trust_test_authority;
    bool accepted;
  };
  const Case kCases[] = {
      {"signed by the trusted authority", certificates.loopback, certificates.loopback_key, true,
       true},
      {"signed by an authority the system does not know", certificates.loopback,
       certificates.loopback_key, false, false},
      {"self-signed", certificates.self_signed, certificates.self_signed_key, false, false},
      {"for another host", certificates.other_host, certificates.other_host_key, true, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    httplib::SSLServer server(c.certificate.c_str(), c.key.c_str());
    server.Get("/", [](const httplib::Request&, httplib::Response& response) {
      response.set_content("hello", "text/plain");
    });
    LoopbackHttpServer running(server);
    CurlInternetClient client(
        {.ca_file = c.trust_test_authority ? certificates.authority : std::string()});
    const WebResult result = fetch_web_page(client, {.url = running.url("/", "https")});
    EXPECT_EQ(result.body.view(), c.accepted ? "hello" : "");
    // A rejected certificate gives the 5000-space head, the same as no answer at all.
    EXPECT_EQ(result.raw_headers == Text(5000, ' '), !c.accepted);
  }
}

// Sets an environment variable for the life of the object.
class EnvironmentSetting {
 public:
  EnvironmentSetting(const char* name, const std::string& value) : name_(name) {
    // The third argument 1 overwrites any value already set.
    setenv(name, value.c_str(), 1);
  }
  ~EnvironmentSetting() { unsetenv(name_); }

 private:
  // Points at the caller's text, which must outlive the object; the string literals used here do.
  const char* name_;
};

TEST(CurlFetch, ProxyCarriesTheRequestsItIsNamedForAndTheEnvironmentNone) {
  const TestCertificates& certificates = test_certificates();
  TinyProxy proxy;
  const std::string proxy_address = "127.0.0.1:" + std::to_string(proxy.port());
  const std::string proxy_url = "http://" + proxy_address;
  // All three proxy variables name the proxy, so a case reaching it only through the environment
  // would show in its log or in a Via line.
  EnvironmentSetting http_proxy("http_proxy", proxy_url), https_proxy("https_proxy", proxy_url),
      all_proxy("ALL_PROXY", proxy_url);
  httplib::Server plain;
  httplib::SSLServer secure(certificates.loopback.c_str(), certificates.loopback_key.c_str());
  RequestLog plain_log;
  plain.Get("/page", [&](const httplib::Request& request, httplib::Response& response) {
    plain_log.add(request);
    response.set_content("plain page", "text/plain");
  });
  secure.Get("/page", [](const httplib::Request&, httplib::Response& response) {
    response.set_content("secure page", "text/plain");
  });
  LoopbackHttpServer plain_running(plain), secure_running(secure);
  const std::string tunnel = "CONNECT 127.0.0.1:" + std::to_string(secure_running.port());

  CurlInternetClient client({.ca_file = certificates.authority});
  EXPECT_EQ(fetch_web_page(client, {.url = plain_running.url("/page"), .proxy = proxy_address})
                .body.view(),
            "plain page");
  ASSERT_EQ(plain_log.entries().size(), 1u);
  // tinyproxy adds a Via line naming itself to requests it forwards.
  EXPECT_NE(header_of(plain_log.entries()[0], "Via").find("tinyproxy"), std::string::npos);
  EXPECT_EQ(
      fetch_web_page(client, {.url = secure_running.url("/page", "https"), .proxy = proxy_address})
          .body.view(),
      "secure page");
  // https goes through the proxy as a CONNECT tunnel to the secure server's port.
  EXPECT_NE(proxy.log().find(tunnel), std::string::npos);

  struct Case {
    const char* name;
    std::optional<std::string> proxy;
    std::optional<std::string> bypass;
    bool secure;
    bool through_proxy;
  };
  // A bare proxy address serves every scheme; an http= prefix limits it to http, so https goes
  // direct; bypass lists hosts, split by ';', that are reached directly.
  const Case kCases[] = {
      {"direct, whatever the environment says", std::nullopt, std::nullopt, false, false},
      {"direct https", std::nullopt, std::nullopt, true, false},
      {"http-only proxy for http", "http=" + proxy_address, "", false, true},
      {"http-only proxy for https", "http=" + proxy_address, "", true, false},
      {"bypassed host", proxy_address, "example.com;127.0.0.1", false, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The log keeps earlier tunnels, so only a rise in the count shows this case went through the
    // proxy.
    const size_t tunnels_before = occurrences(proxy.log(), tunnel);
    plain_log.clear();
    const LoopbackHttpServer& server = c.secure ? secure_running : plain_running;
    // Drives the handle chain by hand: internet, connection, request, then send and read; the
    // handles close in reverse order.
    InternetHandle internet = client.open(
        "probe", c.proxy ? InternetAccess::kProxy : InternetAccess::kDirect, c.proxy, c.bypass);
    InternetHandle connection = client.connect(internet, "127.0.0.1", server.port());
    InternetHandle request =
        client.open_request(connection, "GET", "/page", "HTTP/1.1", c.secure ? kFlagSecure : 0);
    EXPECT_TRUE(client.send(request, "Accept: */*", {}).page_came());
    // 64 bytes hold either page's text, so one read must give it whole.
    unsigned char buffer[64] = {};
    uint32_t count = client.read(request, buffer, sizeof buffer);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), count),
              c.secure ? "secure page" : "plain page");
    client.close(request);
    client.close(connection);
    client.close(internet);
    if (c.secure) {
      EXPECT_EQ(occurrences(proxy.log(), tunnel) > tunnels_before, c.through_proxy);
    } else {
      ASSERT_EQ(plain_log.entries().size(), 1u);
      EXPECT_EQ(header_of(plain_log.entries()[0], "Via") != "(none)", c.through_proxy);
    }
  }
}

TEST(CurlFetch, NoResponseGivesEmptyBodyComposedHeadersAndSpaces) {
  // A refused port and a host under .invalid, which never resolves: both give an empty body, the
  // 5000-space head and no returned cookies, while headers_sent and cookies still show what was to
  // go out.
  const Text kCases[] = {
      "http://127.0.0.1:" + std::to_string(unused_port()) + "/x",
      "http://no-such-host.invalid/x",
  };
  for (const Text& url : kCases) {
    SCOPED_TRACE(url);
    CurlInternetClient client;
    const WebResult result = fetch_web_page(client, {.url = url, .cookies = "a=1"});
    EXPECT_TRUE(result.body.empty());
    EXPECT_EQ(result.headers_sent, default_lines(url) + "\r\nCookie: a=1");
    EXPECT_EQ(result.raw_headers, Text(5000, ' '));
    EXPECT_EQ(result.returned_cookies, "");
    EXPECT_EQ(result.cookies, "a=1");
  }
}

TEST(CurlFetch, StalledTransferIsAbandonedAfterTheStallTimeout) {
  httplib::Server server;
  std::mutex mutex;
  std::condition_variable released;
  bool done = false;
  server.Get("/stall", [&](const httplib::Request&, httplib::Response& response) {
    response.set_chunked_content_provider("text/plain", [&](size_t, httplib::DataSink& sink) {
      std::unique_lock lock(mutex);
      // Holds the chunked body open up to 10 s, waiting on done, so no byte comes and the client's
      // 1 s stall timeout must fire first.
      released.wait_for(lock, 10s, [&] { return done; });
      sink.done();
      return true;
    });
  });
  LoopbackHttpServer running(server);
  CurlInternetClient client({.stall_timeout = 1s});
  const auto start = std::chrono::steady_clock::now();
  ByteBuffer body = fetch_web_page(client, {.url = running.url("/stall")}).body;
  const auto elapsed = std::chrono::steady_clock::now() - start;
  {
    // Releases the handler after the timing is taken, so the server can stop without waiting out
    // the 10 s.
    std::lock_guard lock(mutex);
    done = true;
  }
  released.notify_all();
  EXPECT_TRUE(body.empty());
  EXPECT_GE(elapsed, 1s);
  // At least the 1 s stall, and well short of the handler's 10 s hold.
  EXPECT_LT(elapsed, 4s);
}

}  // namespace

// A slow page must not hold the caller for longer than a slice at a time, and arrives whole.
TEST(CurlFetch, WaitingRoutineRunsBetweenSlicesOfASlowTransfer) {
  const std::string page = patterned_bytes(6000);
  httplib::Server server;
  // Three pieces 300 ms apart make the transfer last at least the 850 ms checked below.
  serve_in_pieces(server, "/slow", page, 3, 300ms);
  LoopbackHttpServer running(server);
  CurlInternetClient client;
  std::vector<std::chrono::steady_clock::time_point> calls;
  client.set_waiting_routine([&calls] {
    calls.push_back(std::chrono::steady_clock::now());
    return true;
  });
  const auto start = std::chrono::steady_clock::now();
  ByteBuffer body = fetch_web_page(client, {.url = running.url("/slow")}).body;
  const auto end = std::chrono::steady_clock::now();
  EXPECT_EQ(body.view(), page);
  EXPECT_GE(end - start, 850ms);
  ASSERT_FALSE(calls.empty());
  // The gaps before the first call and after the last count too, so a long silence at either end
  // is caught.
  auto longest_gap = std::max(calls.front() - start, end - calls.back());
  for (size_t i = 1; i < calls.size(); ++i)
    longest_gap = std::max(longest_gap, calls[i] - calls[i - 1]);
  // 150 ms over the slice allows for scheduling.
  EXPECT_LT(longest_gap, CurlInternetClient::kWaitingSlice + 150ms);
}

// Between slices the progress routine hears the body received so far against the length the
// answer declared, or against none for a body sent in chunks.
TEST(CurlFetch, ProgressRoutineHearsTheBodyReceivedAgainstItsLength) {
  const std::string page = patterned_bytes(6000);
  httplib::Server server;
  serve_in_pieces(server, "/declared", page, 3, 200ms);
  server.Get("/chunked", [&page](const httplib::Request&, httplib::Response& response) {
    response.set_chunked_content_provider("text/html",
                                          [&page](size_t offset, httplib::DataSink& sink) {
                                            std::this_thread::sleep_for(200ms);
                                            if (offset >= page.size()) {
                                              sink.done();
                                              return true;
                                            }
                                            // 2000 bytes per call, 200 ms apart, so 6000 bytes
                                            // take three chunks and progress sees partial counts;
                                            // offset reaching 6000 ends the body.
                                            return sink.write(page.data() + offset, 2000);
                                          });
  });
  LoopbackHttpServer running(server);
  for (const bool declared : {true, false}) {
    SCOPED_TRACE(declared ? "declared length" : "chunks");
    CurlInternetClient client;
    std::vector<std::pair<uint64_t, std::optional<uint64_t>>> heard;
    client.set_progress_routine([&heard](uint64_t received, std::optional<uint64_t> expected) {
      heard.emplace_back(received, expected);
    });
    const ByteBuffer body =
        fetch_web_page(client, {.url = running.url(declared ? "/declared" : "/chunked")}).body;
    EXPECT_EQ(body.view(), page);
    ASSERT_FALSE(heard.empty());
    bool saw_part = false;
    for (size_t i = 0; i < heard.size(); ++i) {
      if (i > 0) {
        EXPECT_GE(heard[i].first, heard[i - 1].first);
      }
      EXPECT_LE(heard[i].first, page.size());
      // Only partial counts are checked against the length: at 0 the head may not have come, and
      // expected is then still none.
      if (heard[i].first > 0 && heard[i].first < page.size()) {
        saw_part = true;
        EXPECT_EQ(heard[i].second, declared ? std::optional<uint64_t>(page.size()) : std::nullopt);
      }
    }
    EXPECT_TRUE(saw_part);
  }
}

// A waiting routine that gives false abandons the transfer at that slice, before the first byte
// of the answer as well as in the middle of the body: the window's cancel rests on this.
TEST(CurlFetch, WaitingRoutineGivingFalseAbandonsTheTransferAtOnce) {
  httplib::Server server;
  serve_in_pieces(server, "/slow", patterned_bytes(6000), 3, 300ms);
  LoopbackHttpServer running(server);
  FaultyPeer silent("", FaultyPeer::After::kHold);
  constexpr int kWaitsGiven = 8;  // about 400 ms: the slow page's first piece is in
  // One server sends its page slowly, the other never answers, so the stop is tried both in the
  // body and before any byte.
  for (const std::string& url : {running.url("/slow"), silent.url("/")}) {
    SCOPED_TRACE(url);
    CurlInternetClient client;
    int waits = 0;
    // True for calls 1 to 7 and false on call 8, so waits ends at exactly 8 if the transfer stops
    // at once.
    client.set_waiting_routine([&waits] { return ++waits < kWaitsGiven; });
    const auto start = std::chrono::steady_clock::now();
    const ByteBuffer body = fetch_web_page(client, {.url = url}).body;
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(body.empty());
    EXPECT_EQ(waits, kWaitsGiven);
    // 8 slices of 50 ms make 400 ms, with 150 ms of slack.
    EXPECT_LT(elapsed, kWaitsGiven * CurlInternetClient::kWaitingSlice + 150ms);
  }
}

}  // namespace web
