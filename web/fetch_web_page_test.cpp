/*
 * Tests fetch_web_page against a scripted InternetClient fake that records the arguments of open,
 * connect, open_request and send and serves a configured response head, body and status. Each test
 * builds a WebRequest, runs it through a fresh fake, and compares what the fake was asked for, and
 * the WebResult fields, with expected values. Most tests are tables of cases, each named through
 * SCOPED_TRACE so a failure shows which case broke. The fake hands each step a fixed handle and
 * expects it back at the next step, so every run must open a session, then a connection, then a
 * request, in that order.
 */
#include "web/fetch_web_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace web {

using text::ByteBuffer;
using text::Text;

namespace {

// The User-Agent that fetch_web_page is expected to pass to open when the request's headers carry
// no agent line.
constexpr char kDefaultAgent[] = "Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)";
constexpr char kFormType[] = "Content-Type: application/x-www-form-urlencoded";
// Flags expected for a plain http URL. The https cases expect kFlagSecure in place of
// kFlagIgnoreRedirectToHttps, and cookies or no_redirect add their own flag.
constexpr uint32_t kPlainFlags = kFlagReload | kFlagNeedFile | kFlagIgnoreRedirectToHttps;

// Records every call and answers with a scripted response, handing the body out in pieces
// smaller than asked for, so that only a loop that joins every piece gets the whole body.
class RecordingClient : public InternetClient {
 public:
  // Picks which of the three opening steps answers kNoHandle, so the failure test can check which
  // handles are closed afterwards.
  enum class Failing { kNothing, kOpen, kConnect, kOpenRequest };
  Failing failing = Failing::kNothing;
  std::string response_body;
  std::optional<Text> response_head;
  // What send reports unless a test sets another status; a completed 200 lets the body through.
  ExchangeStatus response_status{ExchangeOutcome::kCompleted, 200};

  // The fields from here to closed hold the last arguments the fake received, compared against a
  // RequestCase's expectations.
  Text agent;
  InternetAccess access{};
  std::optional<Text> proxy, proxy_bypass;
  Text host;
  int32_t port = 0;
  Text verb, path, version;
  uint32_t flags = 0;
  // Counts calls to send; the failure test expects it to stay 0.
  int sends = 0;
  Text sent_block;
  std::string sent_body;
  std::vector<InternetHandle> closed;

  // Distinct non-zero handles let connect and open_request check that they got the previous step's
  // handle, and let the order of closed be compared exactly.
  static constexpr InternetHandle kInternet{1}, kConnection{2}, kRequest{3};

  InternetHandle open(const Text& a, InternetAccess acc, const std::optional<Text>& p,
                      const std::optional<Text>& b) override {
    agent = a, access = acc, proxy = p, proxy_bypass = b;
    // kNoHandle stands for failure, so a failing open stops fetch_web_page before connect.
    return failing == Failing::kOpen ? kNoHandle : kInternet;
  }
  InternetHandle connect(InternetHandle internet, const Text& h, int32_t p) override {
    EXPECT_EQ(internet, kInternet);
    host = h, port = p;
    return failing == Failing::kConnect ? kNoHandle : kConnection;
  }
  InternetHandle open_request(InternetHandle connection, const Text& v, const Text& p,
                              const Text& ver, uint32_t f) override {
    EXPECT_EQ(connection, kConnection);
    verb = v, path = p, version = ver, flags = f;
    return failing == Failing::kOpenRequest ? kNoHandle : kRequest;
  }
  ExchangeStatus send(InternetHandle request, const Text& block, std::string_view body) override {
    EXPECT_EQ(request, kRequest);
    ++sends;
    sent_block = block;
    sent_body = std::string(body);
    return response_status;
  }
  uint32_t read(InternetHandle request, unsigned char* buffer, uint32_t size) override {
    EXPECT_EQ(request, kRequest);
    // fetch_web_page must ask for 1024 bytes each time, yet it gets at most 1000, so one read
    // never drains a long body: 2600 bytes arrive as 1000, 1000 and 600, then 0.
    EXPECT_EQ(size, 1024u);
    size_t count = std::min<size_t>({size - 24, response_body.size() - read_offset_});
    std::memcpy(buffer, response_body.data() + read_offset_, count);
    read_offset_ += count;
    return static_cast<uint32_t>(count);
  }
  // Reports every remaining byte, so a caller that sized its buffer by this figure would still
  // receive only 1000 bytes per read.
  uint64_t data_available(InternetHandle) override { return response_body.size() - read_offset_; }
  bool query_raw_headers(InternetHandle request, std::span<char> buffer) override {
    EXPECT_EQ(request, kRequest);
    // Fails when no head is scripted or when the head and its NUL exceed the buffer. The
    // head-too-long case builds a 5001-byte head, so raw_headers must fall back to 5000 spaces.
    if (!response_head || response_head->size() + 1 > buffer.size()) return false;
    std::memcpy(buffer.data(), response_head->c_str(), response_head->size() + 1);
    return true;
  }
  // Appends in call order, so tests can check that handles are closed in reverse of their opening.
  void close(InternetHandle handle) override { closed.push_back(handle); }

 private:
  // Advances across reads, so data_available and read both see only the bytes not yet handed out.
  size_t read_offset_ = 0;
};

// Inputs mirror WebRequest. The fields after the comment below are the arguments the fake must
// receive; their defaults describe a plain GET of kUrl.
struct RequestCase {
  const char* name;
  Text url;
  // A raw integer, so that 3 and -1 can be cast to Method and checked to act as GET.
  int32_t method = 0;
  Text text_body{};
  std::optional<Text> headers{};
  std::optional<Text> cookies{};
  bool no_redirect = false;
  std::optional<std::string> byte_body{};
  Text proxy{};
  // What the client must be asked for.
  Text verb = "GET";
  Text host = "shop.example.com";
  int32_t port = 80;
  uint32_t flags = kPlainFlags;
  Text agent = kDefaultAgent;
  std::optional<Text> proxy_text{};
  Text block{};
  std::string body{};
};

// The header block sent when the caller gives no header lines: Accept, a Referer naming the URL
// itself, Accept-Language and the form Content-Type, joined by CR LF with no CR LF after the last.
Text default_lines(const Text& url) {
  return "Accept: */*\r\nReferer: " + url + "\r\nAccept-Language: zh-cn\r\n" + kFormType;
}

const Text kUrl = "http://shop.example.com/list-2.html";
// The scheme in capitals checks that https is recognised regardless of letter case, giving port
// 443 and kFlagSecure.
const Text kHttpsUrl = "HTTPS://shop.example.com/list-2.html";

TEST(FetchWebPage, AsksTheClientForTheRequestItsArgumentsDescribe) {
  // The default lines after Accept, for cases where the caller's lines come first and the defaults
  // follow them.
  const Text tail = "\r\nReferer: " + kUrl + "\r\nAccept-Language: zh-cn\r\n" + kFormType;
  const RequestCase kCases[] = {
      {.name = "url alone", .url = kUrl, .block = default_lines(kUrl)},
      {.name = "method 3",
       .url = kUrl,
       .method = 3,
       .text_body = "x=1",
       .block = default_lines(kUrl)},
      {.name = "method -1", .url = kUrl, .method = -1, .block = default_lines(kUrl)},
      {.name = "https in capitals",
       .url = kHttpsUrl,
       .port = 443,
       .flags = kFlagReload | kFlagNeedFile | kFlagSecure,
       .block = default_lines(kHttpsUrl)},
      {.name = "post of the text body",
       .url = kUrl,
       .method = 1,
       .text_body = "a=1&b=2",
       .verb = "POST",
       .block = default_lines(kUrl),
       .body = "a=1&b=2"},
      {.name = "byte body before text body",
       .url = kUrl,
       .method = 1,
       .text_body = "a=1",
       .byte_body = std::string("b\0c", 3),
       .verb = "POST",
       .block = default_lines(kUrl),
       .body = std::string("b\0c", 3)},
      {.name = "head sends its body",
       .url = kUrl,
       .method = 2,
       .text_body = "a=1",
       .verb = "HEAD",
       .block = default_lines(kUrl),
       .body = "a=1"},
      {.name = "caller's referer",
       .url = kUrl,
       .headers = "Referer: x",
       .block = "Referer: x\r\nAccept: */*\r\nAccept-Language: zh-cn\r\n" + Text(kFormType)},
      {.name = "accept in small letters",
       .url = kUrl,
       .headers = "accept: text/html",
       .block = "accept: text/html\r\nAccept: */*" + tail},
      {.name = "agent line with another",
       .url = kUrl,
       .headers = "User-Agent: Probe/1.0\r\nX-Probe: 1",
       .agent = "Probe/1.0",
       .block = "User-Agent: Probe/1.0\r\nX-Probe: 1\r\nAccept: */*" + tail},
      {.name = "agent line alone",
       .url = kUrl,
       .headers = "User-Agent: Probe/1.0",
       .agent = "Probe/1.0",
       .block = "User-Agent: Probe/1.0\r\nAccept: */*" + tail},
      {.name = "agent line in small letters, not first",
       .url = kUrl,
       .headers = "X: 1\r\nuser-agent: Probe/2.0",
       .agent = "1\r\nuser-agent: Probe/2.0",
       .block = "X: 1\r\nuser-agent: Probe/2.0\r\nAccept: */*" + tail},
      {.name = "empty cookies",
       .url = kUrl,
       .cookies = "",
       .flags = kPlainFlags | kFlagNoCookies,
       .block = default_lines(kUrl)},
      {.name = "cookies",
       .url = kUrl,
       .headers = "Cookie: old=1",
       .cookies = "sid=1",
       .flags = kPlainFlags | kFlagNoCookies,
       .block = "Cookie: old=1\r\nAccept: */*" + tail + "\r\nCookie: sid=1"},
      {.name = "no redirect",
       .url = kUrl,
       .no_redirect = true,
       .flags = kPlainFlags | kFlagNoAutoRedirect,
       .block = default_lines(kUrl)},
      {.name = "proxy for http",
       .url = kUrl,
       .proxy = "proxyhost:8080",
       .proxy_text = "http=proxyhost:8080",
       .block = default_lines(kUrl)},
      {.name = "proxy for https",
       .url = kHttpsUrl,
       .proxy = "proxyhost:8080",
       .port = 443,
       .flags = kFlagReload | kFlagNeedFile | kFlagSecure,
       .proxy_text = "proxyhost:8080",
       .block = default_lines(kHttpsUrl)},
  };
  // Each case gets a fresh client, so no recorded argument or read offset carries over.
  for (const RequestCase& c : kCases) {
    SCOPED_TRACE(c.name);
    RecordingClient client;
    const WebResult result =
        fetch_web_page(client, {.url = c.url,
                                .method = static_cast<Method>(c.method),
                                .text_body = c.text_body,
                                .cookies = c.cookies,
                                .headers = c.headers.value_or(Text()),
                                .no_redirect = c.no_redirect,
                                .byte_body = ByteBuffer(c.byte_body.value_or("")),
                                .proxy = c.proxy});
    EXPECT_EQ(client.agent, c.agent);
    EXPECT_EQ(client.access, c.proxy_text ? InternetAccess::kProxy : InternetAccess::kDirect);
    EXPECT_EQ(client.proxy, c.proxy_text);
    EXPECT_EQ(client.proxy_bypass, c.proxy_text ? std::optional<Text>("") : std::nullopt);
    EXPECT_EQ(client.host, c.host);
    EXPECT_EQ(client.port, c.port);
    EXPECT_EQ(client.verb, c.verb);
    EXPECT_EQ(client.path, "/list-2.html");
    EXPECT_EQ(client.version, "HTTP/1.1");
    EXPECT_EQ(client.flags, c.flags);
    EXPECT_EQ(client.sent_block, c.block);
    EXPECT_EQ(client.sent_body, c.body);
    EXPECT_EQ(result.headers_sent, c.block);
    // Only a case with a byte body checks result.byte_body against the bytes sent.
    if (c.byte_body) {
      EXPECT_EQ(result.byte_body.view(), c.body);
    }
  }
}

// A POST copies the text body's bytes into result.byte_body and sends them, while a GET sends no
// body even when text_body is set.
TEST(FetchWebPage, PostOfTextBodyLeavesItsBytesInByteBufferButGetLeavesItAlone) {
  RecordingClient post_client;
  const WebResult post =
      fetch_web_page(post_client, {.url = kUrl, .method = Method::kPost, .text_body = "a=1&b=2"});
  EXPECT_EQ(post.byte_body.view(), "a=1&b=2");

  RecordingClient get_client;
  const WebResult get = fetch_web_page(get_client, {.url = kUrl, .text_body = "a=1&b=2"});
  EXPECT_TRUE(get.byte_body.empty());
  EXPECT_EQ(get_client.sent_body, "");
}

TEST(FetchWebPage, ReturnsEveryBodyByteAndClosesRequestConnectionThenSession) {
  RecordingClient client;
  // 2600 bytes cycling through 0 to 6, NUL bytes included, so the body must be joined by byte
  // count and takes three reads of at most 1000.
  for (int i = 0; i < 2600; ++i) client.response_body.push_back(static_cast<char>(i % 7));
  ByteBuffer body = fetch_web_page(client, {.url = kUrl}).body;
  EXPECT_EQ(body.view(), client.response_body);
  EXPECT_EQ(client.closed,
            (std::vector<InternetHandle>{RecordingClient::kRequest, RecordingClient::kConnection,
                                         RecordingClient::kInternet}));
}

TEST(FetchWebPage, CollectsSetCookieLinesInAnyLetterCase) {
  const Text head =
      "HTTP/1.1 200 OK\r\nSet-Cookie: a=1; path=/\r\nset-cookie: b=2\r\n"
      "SET-COOKIE: c=3; HttpOnly\r\nX-Set-Cookie-Note: none\r\n\r\n";
  // The expected raw_headers: each Set-Cookie name in its usual letter case, while
  // X-Set-Cookie-Note, which only contains the words, stays as it was.
  const Text rewritten =
      "HTTP/1.1 200 OK\r\nSet-Cookie: a=1; path=/\r\nSet-Cookie: b=2\r\n"
      "Set-Cookie: c=3; HttpOnly\r\nX-Set-Cookie-Note: none\r\n\r\n";
  struct Case {
    const char* name;
    std::optional<Text> head;
    Text returned;
    Text raw;
  };
  const Case kCases[] = {
      {"three lines", head, "a=1; b=2; c=3; X-Set-Cookie-Note: none", rewritten},
      {"no Set-Cookie", "HTTP/1.1 204 No Content\r\n\r\n", "", "HTTP/1.1 204 No Content\r\n\r\n"},
      {"no head", std::nullopt, "", Text(5000, ' ')},
      {"head too long", "HTTP/1.1 200 OK\r\nSet-Cookie: a=1\r\nX: " + Text(4960, 'x') + "\r\n\r\n",
       "", Text(5000, ' ')},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    RecordingClient client;
    client.response_head = c.head;
    const WebResult result = fetch_web_page(client, {.url = kUrl});
    EXPECT_EQ(result.returned_cookies, c.returned);
    EXPECT_EQ(result.raw_headers, c.raw);
  }
}

TEST(FetchWebPage, MergesSuppliedCookiesWithTheOnesTheResponseSet) {
  struct Case {
    const char* name;
    Text cookies;
    std::optional<Text> head;
    Text merged;
    Text returned;
  };
  // In "set and kept", a takes the response's value 1, b is added and z, which the response did
  // not set, is kept.
  const Case kCases[] = {
      {"set and kept", "a=0; z=9",
       "HTTP/1.1 200 OK\r\nSet-Cookie: a=1; path=/\r\nset-cookie: b=2\r\n\r\n", "a=1; b=2; z=9",
       "a=1;b=2"},
      {"empty, nothing set", "", "HTTP/1.1 200 OK\r\n\r\n", "", ""},
      {"no response", "sid=1", std::nullopt, "sid=1", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    RecordingClient client;
    client.response_head = c.head;
    const WebResult result = fetch_web_page(client, {.url = kUrl, .cookies = c.cookies});
    EXPECT_EQ(result.cookies, c.merged);
    EXPECT_EQ(result.returned_cookies, c.returned);
  }
}

TEST(FetchWebPage, FailureToOpenHandsBackTheRequestsOwnValuesAndNothingElse) {
  struct Case {
    RecordingClient::Failing failing;
    std::vector<InternetHandle> closed;
  };
  // Only handles opened before the failing step are closed, newest first; a failing open leaves
  // nothing to close.
  const Case kCases[] = {
      {RecordingClient::Failing::kOpen, {}},
      {RecordingClient::Failing::kConnect, {RecordingClient::kInternet}},
      {RecordingClient::Failing::kOpenRequest,
       {RecordingClient::kConnection, RecordingClient::kInternet}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(static_cast<int>(c.failing));
    RecordingClient client;
    client.failing = c.failing;
    client.response_body = "body";
    client.response_head = "HTTP/1.1 200 OK\r\nSet-Cookie: a=1\r\n\r\n";
    const WebResult result = fetch_web_page(client, {.url = kUrl,
                                                     .method = Method::kPost,
                                                     .text_body = "t=1",
                                                     .cookies = "c=1",
                                                     .headers = "X: 1"});
    EXPECT_TRUE(result.body.empty());
    EXPECT_EQ(result.status.outcome, ExchangeOutcome::kCannotConnect);
    EXPECT_FALSE(result.status.page_came());
    EXPECT_EQ(result.cookies, "c=1");
    EXPECT_EQ(result.returned_cookies, "");
    // headers_sent is the caller's own lines, as no default lines were added, and byte_body stays
    // empty because the request's own byte_body was empty, even though this is a POST with a text
    // body.
    EXPECT_EQ(result.headers_sent, "X: 1");
    EXPECT_EQ(result.raw_headers, "");
    EXPECT_TRUE(result.byte_body.empty());
    EXPECT_EQ(client.sends, 0);
    EXPECT_EQ(client.closed, c.closed);
  }
}

}  // namespace

// The client's word on the exchange comes back beside the body; a body cut off by a failure is
// dropped, while an error page is a page like any other.
TEST(FetchWebPage, HandsBackTheStatusAndNoBodyOfABrokenExchange) {
  struct Case {
    ExchangeStatus sent;
    const char* body;
    bool page_came;
  };
  // A completed 404 still hands back its body but page_came is false. Time-outs, broken exchanges
  // and an over-large body drop the scripted "page" body entirely.
  const Case kCases[] = {
      {{ExchangeOutcome::kCompleted, 200}, "page", true},
      {{ExchangeOutcome::kCompleted, 404}, "page", false},
      {{ExchangeOutcome::kTimedOut, 200}, "", false},
      {{ExchangeOutcome::kBroken, 200}, "", false},
      {{ExchangeOutcome::kBodyTooLarge, 0}, "", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(static_cast<int>(c.sent.outcome));
    RecordingClient client;
    client.response_body = "page";
    client.response_status = c.sent;
    const WebResult result = fetch_web_page(client, {.url = kUrl});
    const ByteBuffer& body = result.body;
    const ExchangeStatus& status = result.status;
    EXPECT_EQ(body.view(), c.body);
    EXPECT_EQ(status.outcome, c.sent.outcome);
    EXPECT_EQ(status.http_status, c.sent.http_status);
    EXPECT_EQ(status.page_came(), c.page_came);
  }
}

}  // namespace web
