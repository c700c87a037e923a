#include "web/curl_internet_client.h"

#include <curl/curl.h>
#include <openssl/ssl.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "text/byte_buffer.h"
#include "web/cookie_bounds.h"

namespace web {

using text::ByteBuffer;
using text::Text;

namespace {

// Room for a declared length up to this is taken at once; a larger body grows as it comes.
constexpr size_t kLargestReservation = 64 << 20;
// A body of unknown length grows by doubling up to this share of the cap.
constexpr size_t kDoublingShare = 16;

struct CurlEasyCleanup {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct CurlMultiCleanup {
  void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
struct CurlShareCleanup {
  void operator()(CURLSH* share) const { curl_share_cleanup(share); }
};
struct CurlSlistCleanup {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using CurlHolder = std::unique_ptr<CURL, CurlEasyCleanup>;
using CurlMultiHolder = std::unique_ptr<CURLM, CurlMultiCleanup>;
using CurlShareHolder = std::unique_ptr<CURLSH, CurlShareCleanup>;
using CurlSlistHolder = std::unique_ptr<curl_slist, CurlSlistCleanup>;

struct Session {
  Text agent;
  std::optional<Text> proxy;
  std::optional<Text> proxy_bypass;
};

struct Connection {
  InternetHandle session;
  Text host;
  int32_t port;
};

struct Request {
  InternetHandle connection;
  Text verb;
  Text path;
  Text version;
  uint32_t flags;
  Text head;  // of the latest response; a followed redirection or a 1xx head is replaced
  ByteBuffer body;
  size_t read_offset = 0;
};

bool is_separator(char c) { return c == ';' || c == ' ' || c == '\t'; }

// The entries of a proxy or bypass list, which may be separated by ";" or white space.
std::vector<Text> list_entries(const Text& list) {
  std::vector<Text> entries;
  size_t i = 0;
  while (i < list.size()) {
    while (i < list.size() && is_separator(list[i])) ++i;
    size_t end = i;
    while (end < list.size() && !is_separator(list[end])) ++end;
    if (end > i) entries.emplace_back(list.substr(i, end - i));
    i = end;
  }
  return entries;
}

// The proxy for a scheme: an entry "scheme=host:port" for it, else a bare "host:port" entry,
// else none (""), e.g. "http=p:8080" proxies http URLs and leaves https ones direct.
Text proxy_for(const Session& session, std::string_view scheme) {
  if (!session.proxy) return {};
  Text bare;
  for (const Text& entry : list_entries(*session.proxy)) {
    size_t equals = entry.find('=');
    if (equals == Text::npos) {
      if (bare.empty()) bare = entry;
    } else if (strncasecmp(entry.data(), scheme.data(), equals) == 0 && equals == scheme.size()) {
      return entry.substr(equals + 1);
    }
  }
  return bare;
}

Text no_proxy_list(const Session& session) {
  Text joined;
  if (!session.proxy_bypass) return joined;
  for (const Text& entry : list_entries(*session.proxy_bypass)) {
    joined += joined.empty() ? entry : "," + entry;
  }
  return joined;
}

bool line_names(std::string_view line, std::string_view name) {
  return line.size() > name.size() && line[name.size()] == ':' &&
         strncasecmp(line.data(), name.data(), name.size()) == 0;
}

// The caller's lines, plus an empty "Name:" for each header libcurl would add on its own but
// the block does not hold: the request then carries only what the block and the agent say.
void append_to(CurlSlistHolder& list, const std::string& line) {
  curl_slist* head = curl_slist_append(list.get(), line.c_str());
  if (head && !list) list.reset(head);
}

CurlSlistHolder header_list(const Text& block) {
  CurlSlistHolder list;
  auto add = [&list](const Text& line) { append_to(list, line); };
  std::vector<std::string_view> lines;
  std::string_view rest = block;
  while (!rest.empty()) {
    size_t end = rest.find("\r\n");
    std::string_view line = rest.substr(0, end);
    if (!line.empty()) lines.push_back(line);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 2);
  }
  // libcurl reads "Name:" as "leave Name out" and sends an empty value for "Name;".
  for (std::string_view line : lines) {
    add(line.ends_with(':') ? Text(line.substr(0, line.size() - 1)) + ";" : Text(line));
  }
  for (std::string_view name : {"Accept", "Content-Type", "Expect"}) {
    bool given = std::any_of(lines.begin(), lines.end(),
                             [name](std::string_view line) { return line_names(line, name); });
    if (!given) add(Text(name) + ":");
  }
  return list;
}

struct Transfer {
  CURL* curl;
  Request& request;
  size_t body_cap;
  // libcurl's HEAD mode drops the request body, so a HEAD with a body goes out as a POST under
  // the verb HEAD and ends as soon as its head is in, since no body follows it.
  bool ends_with_head;
  bool follows_redirects;
  // libcurl sends a request again on a new connection when the kept one it went out on brought
  // no answer. That is harmless for a GET or a HEAD; a request with a body may have been taken
  // in and acted on by a server that then failed, so it is never sent again.
  bool may_send_again;
  bool ended_with_head = false;
  bool body_too_large = false;
  bool refused_redirect = false;
  bool refused_to_send_again = false;
  bool reached_https = false;
  bool awaiting_answer = false;
  // That of the connection of the latest response; only compared, never read: the connection
  // may be closed by the time the transfer ends.
  const SSL* tls_session = nullptr;
};

bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         strncasecmp(text.data(), prefix.data(), prefix.size()) == 0;
}

// Whether a followed redirection would leave https for plain http. libcurl's list of protocols
// to redirect to holds for the whole chain, so an http page that may move to https could move
// back to http from there; each hop is checked as its Location arrives instead.
bool leaves_https(const Transfer& transfer, std::string_view line) {
  if (!transfer.follows_redirects || !starts_with_ignoring_case(line, "Location:")) return false;
  const char* current = nullptr;
  curl_easy_getinfo(transfer.curl, CURLINFO_EFFECTIVE_URL, &current);
  // libcurl skips every blank in front of the address (space, tab, CR, LF, vertical tab, form
  // feed); any other control character is skipped here too, so that none hides an "http:".
  std::string_view location = line.substr(9);
  while (!location.empty() && static_cast<unsigned char>(location.front()) <= ' ') {
    location.remove_prefix(1);
  }
  return current != nullptr && starts_with_ignoring_case(current, "https:") &&
         starts_with_ignoring_case(location, "http:");
}

// Notes each TLS session whose server ended it with its close_notify alert in the list the
// session's context points to; a session starting its handshake leaves the list, since it may
// sit where an ended one was.
void note_tls_end(const SSL* session, int where, int alert) {
  auto& ended =
      *static_cast<std::vector<const SSL*>*>(SSL_CTX_get_app_data(SSL_get_SSL_CTX(session)));
  if (where & SSL_CB_HANDSHAKE_START) {
    ended.erase(std::remove(ended.begin(), ended.end(), session), ended.end());
  } else if ((where & SSL_CB_READ_ALERT) == SSL_CB_READ_ALERT &&
             (alert & 0xff) == SSL_AD_CLOSE_NOTIFY) {
    ended.push_back(session);
  }
}

// libcurl takes a TCP close inside a TLS session for the end of a body that runs to the end of
// its connection, as it does for plain http, so such a body would pass for whole when it was
// cut; only the session's close_notify says it came whole. Each TLS context libcurl makes
// reports to the client's list of ended sessions.
CURLcode watch_tls_ends(CURL*, void* tls_context, void* ended_sessions) {
  SSL_CTX_set_app_data(static_cast<SSL_CTX*>(tls_context), ended_sessions);
  SSL_CTX_set_info_callback(static_cast<SSL_CTX*>(tls_context), note_tls_end);
  return CURLE_OK;
}

// The TLS session of curl's connection, while a transfer is under way; none for plain http.
const SSL* tls_session_of(CURL* curl) {
  curl_tlssessioninfo* info = nullptr;
  curl_easy_getinfo(curl, CURLINFO_TLS_SSL_PTR, &info);
  return info && info->backend == CURLSSLBACKEND_OPENSSL ? static_cast<const SSL*>(info->internals)
                                                         : nullptr;
}

// Keeps the head of the latest response: a redirection that is followed, or an interim 1xx
// answer, is replaced by the response after it. Lines end in CR LF even if the server sent LF.
size_t collect_head(char* data, size_t size, size_t count, void* target) {
  auto& transfer = *static_cast<Transfer*>(target);
  Request& request = transfer.request;
  std::string_view line(data, size * count);
  if (line.starts_with("HTTP/")) {
    transfer.awaiting_answer = false;
    transfer.tls_session = tls_session_of(transfer.curl);
    request.head.clear();
    std::string storage = std::move(request.body).release();
    storage.clear();
    request.body = ByteBuffer(std::move(storage));
  }
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  request.head.append(line).append("\r\n");
  if (leaves_https(transfer, line)) {
    transfer.refused_redirect = true;
    return 0;
  }
  if (line.empty() && transfer.ends_with_head) {
    long status = 0;
    curl_easy_getinfo(transfer.curl, CURLINFO_RESPONSE_CODE, &status);
    if (status >= 200) {
      transfer.ended_with_head = true;
      return 0;
    }
  }
  return size * count;
}

size_t collect_body(char* data, size_t size, size_t count, void* target) {
  auto& transfer = *static_cast<Transfer*>(target);
  ByteBuffer& body = transfer.request.body;
  // Returning less than was handed over makes libcurl abort the transfer.
  if (size * count > transfer.body_cap - body.size()) {
    body = ByteBuffer();
    transfer.body_too_large = true;
    return 0;
  }
  if (body.empty()) {
    curl_off_t declared = 0;
    curl_easy_getinfo(transfer.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &declared);
    if (declared > 0) body.reserve(std::min(static_cast<size_t>(declared), kLargestReservation));
  }
  // A body of unknown length doubles its room while it is small, then takes room for the whole
  // cap at once: moving it costs its old room beside the new, and a hostile body that runs up to
  // the cap then costs little more than the cap, where doubling would have cost one and a half
  // times it. Room taken and not written to is never touched, so it takes no memory.
  if (const size_t needed = body.size() + size * count; needed > body.capacity()) {
    body.reserve(needed > transfer.body_cap / kDoublingShare
                     ? transfer.body_cap
                     : std::max(needed, 2 * body.capacity()));
  }
  body.append(data, size * count);
  return size * count;
}

// Called as each request of a transfer is about to go out on the connection it takes: the
// first, every followed redirection, and libcurl's new try of a request that got no answer.
// The address is the one libcurl resolved, so this is where a chain that reached https is
// stopped before it sends anything over plain http, whatever the Location line looked like.
int before_request(void* target, char*, char*, int, int) {
  auto& transfer = *static_cast<Transfer*>(target);
  const char* url = nullptr;
  curl_easy_getinfo(transfer.curl, CURLINFO_EFFECTIVE_URL, &url);
  const bool secure = url != nullptr && starts_with_ignoring_case(url, "https:");
  if (transfer.reached_https && !secure) {
    transfer.refused_redirect = true;
    return CURL_PREREQFUNC_ABORT;
  }
  transfer.reached_https = transfer.reached_https || secure;
  if (transfer.awaiting_answer && !transfer.may_send_again) {
    transfer.refused_to_send_again = true;
    return CURL_PREREQFUNC_ABORT;
  }
  transfer.awaiting_answer = true;
  return CURL_PREREQFUNC_OK;
}

// Keeps the sockets of the connections libcurl opens, so that they can be looked at between
// transfers; sockets points to the client's list.
curl_socket_t open_socket(void* sockets, curlsocktype, curl_sockaddr* address) {
  const curl_socket_t opened =
      socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
  if (opened != CURL_SOCKET_BAD) {
    static_cast<std::vector<curl_socket_t>*>(sockets)->push_back(opened);
  }
  return opened;
}

int close_socket(void* sockets, curl_socket_t closed) {
  auto& open = *static_cast<std::vector<curl_socket_t>*>(sockets);
  open.erase(std::remove(open.begin(), open.end(), closed), open.end());
  return close(closed);
}

// Whether an idle connection holds a byte that no request asked for, or the server's end: its
// next read would then not be the answer to the next request. Over TLS these are records the
// server sent unasked. Bytes that came in the same read as the answer, in one TCP segment or
// in the answer's own TLS record, libcurl sees itself: it closes that connection.
bool holds_unread_bytes(curl_socket_t socket) {
  char byte;
  return !(recv(socket, &byte, 1, MSG_PEEK | MSG_DONTWAIT) < 0 &&
           (errno == EAGAIN || errno == EWOULDBLOCK));
}

// Hands progress what curl has received of the body so far and what it expects.
void report_progress(CURL* curl, const CurlInternetClient::ProgressRoutine& progress) {
  if (!progress) return;
  curl_off_t received = 0;
  curl_off_t expected = -1;
  curl_easy_getinfo(curl, CURLINFO_SIZE_DOWNLOAD_T, &received);
  curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &expected);
  progress(static_cast<uint64_t>(std::max<curl_off_t>(received, 0)),
           expected >= 0 ? std::optional<uint64_t>(static_cast<uint64_t>(expected)) : std::nullopt);
}

// Performs the transfer of curl in slices of at most slice, reporting its progress and calling
// waiting after each, so the caller's thread is never held longer than that. Returns the
// transfer's result, or CURLE_ABORTED_BY_CALLBACK when waiting gave false. multi holds the kept
// connections.
CURLcode perform_in_slices(CURLM* multi, CURL* curl, std::chrono::milliseconds slice,
                           const CurlInternetClient::ProgressRoutine& progress,
                           const std::function<bool()>& waiting) {
  if (!multi || curl_multi_add_handle(multi, curl) != CURLM_OK) return CURLE_FAILED_INIT;
  CURLcode result = CURLE_FAILED_INIT;
  for (int running = 1; running > 0;) {
    if (curl_multi_perform(multi, &running) != CURLM_OK) break;
    if (running == 0) {
      int queued = 0;
      if (const CURLMsg* message = curl_multi_info_read(multi, &queued)) {
        result = message->data.result;
      }
      break;
    }
    curl_multi_poll(multi, nullptr, 0, static_cast<int>(slice.count()), nullptr);
    report_progress(curl, progress);
    if (waiting && !waiting()) {
      result = CURLE_ABORTED_BY_CALLBACK;
      break;
    }
  }
  curl_multi_remove_handle(multi, curl);
  return result;
}

// Whether the body of the response in request, which curl received, ends where its connection
// ends: it has neither a declared length nor chunks, and its status or request allows a body.
bool runs_to_the_end_of_its_connection(CURL* curl, const Request& request, bool is_head) {
  long status = 0;
  curl_off_t length = -1;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
  if (is_head || status == 204 || status == 304 || length >= 0) return false;
  std::string_view head = request.head;
  for (size_t end; (end = head.find("\r\n")) != std::string_view::npos;
       head.remove_prefix(end + 2)) {
    const std::string_view line = head.substr(0, end);
    if (starts_with_ignoring_case(line, "Transfer-Encoding:") &&
        strcasestr(std::string(line).c_str(), "chunked")) {
      return false;
    }
  }
  return true;
}

// How a transfer that ended with result went, in the terms a caller tells the user.
ExchangeStatus exchange_status(CURL* curl, CURLcode result, const Transfer& transfer) {
  long http_status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &http_status);
  ExchangeStatus status{ExchangeOutcome::kBroken, static_cast<int32_t>(http_status)};
  if (result == CURLE_OK || transfer.ended_with_head) {
    status.outcome = ExchangeOutcome::kCompleted;
  } else if (transfer.body_too_large || result == CURLE_FILESIZE_EXCEEDED) {
    status.outcome = ExchangeOutcome::kBodyTooLarge;
  } else if (result == CURLE_OPERATION_TIMEDOUT) {
    status.outcome = ExchangeOutcome::kTimedOut;
  } else if (transfer.refused_redirect) {
    status.outcome = ExchangeOutcome::kRedirectToHttp;
  } else if (result == CURLE_ABORTED_BY_CALLBACK && !transfer.refused_to_send_again) {
    status.outcome = ExchangeOutcome::kCancelled;
  } else if (result == CURLE_COULDNT_CONNECT || result == CURLE_COULDNT_RESOLVE_HOST ||
             result == CURLE_COULDNT_RESOLVE_PROXY || result == CURLE_SSL_CONNECT_ERROR ||
             result == CURLE_PEER_FAILED_VERIFICATION) {
    status.outcome = ExchangeOutcome::kCannotConnect;
  }
  return status;
}

// The address, the protocol version and the agent; which protocols a redirection may take.
// Returns the scheme.
const char* set_protocol_and_url(CURL* curl, const Session& session, const Connection& connection,
                                 const Request& request) {
  const uint32_t flags = request.flags;
  const bool secure = flags & kFlagSecure;
  const char* scheme = secure ? "https" : "http";
  const Text url =
      Text(scheme) + "://" + connection.host + ":" + std::to_string(connection.port) + request.path;
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PATH_AS_IS, 1L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_HTTP_VERSION,
                   request.version == "HTTP/1.0" ? CURL_HTTP_VERSION_1_0 : CURL_HTTP_VERSION_1_1);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, session.agent.c_str());

  // An https page never moves to plain http; an http page may move to https when allowed.
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR,
                   secure                               ? "https"
                   : flags & kFlagIgnoreRedirectToHttps ? "http,https"
                                                        : "http");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, flags & kFlagNoAutoRedirect ? 0L : 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, CurlInternetClient::kMaxRedirects);
  return scheme;
}

void set_proxy(CURL* curl, const Session& session, std::string_view scheme) {
  // "" is a direct connection and an empty no-proxy list: the environment's proxy variables,
  // which libcurl would otherwise read, never apply.
  const Text proxy = proxy_for(session, scheme);
  const Text no_proxy = no_proxy_list(session);
  curl_easy_setopt(curl, CURLOPT_PROXY, proxy.c_str());
  curl_easy_setopt(curl, CURLOPT_NOPROXY, no_proxy.c_str());
  // The proxy's answer to an https tunnel is not part of the response.
  curl_easy_setopt(curl, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
}

void set_tls_and_time_outs(CURL* curl, const CurlClientSettings& settings) {
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!settings.ca_file.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, settings.ca_file.c_str());
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT,
                   static_cast<long>(settings.connect_timeout.count()));
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(settings.stall_timeout.count()));
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, static_cast<long>(settings.transfer_timeout.count()));
}

CurlSlistHolder set_cookies_and_headers(CURL* curl, CURLSH* share, uint32_t flags,
                                        const Text& header_block) {
  // An empty cookie file turns the cookie engine on without reading any file; the share keeps
  // what it learns for the next request. Without the engine the shared store is neither read
  // nor written.
  curl_easy_setopt(curl, CURLOPT_SHARE, share);
  if (!(flags & kFlagNoCookies)) curl_easy_setopt(curl, CURLOPT_COOKIEFILE, "");

  // libcurl has no cache, so every request reaches the server as kFlagReload asks. Bodies
  // arrive as the server sends them: no Accept-Encoding is offered and nothing is decoded.
  CurlSlistHolder headers = header_list(header_block);
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());
  return headers;
}

// Returns whether the request is a HEAD.
bool set_method_and_body(CURL* curl, const Request& request, std::string_view body) {
  // A POST keeps libcurl's own method, so that a 301, 302 or 303 answer is followed by a GET,
  // as browsers do.
  const bool is_head = request.verb == "HEAD";
  if (is_head && body.empty()) curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
  const bool posts_body = !body.empty() || request.verb == "POST";
  if (posts_body) {
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    // Never null: libcurl would then read the body from standard input.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.empty() ? "" : body.data());
  }
  if (request.verb != "POST" && (posts_body || request.verb != "GET")) {
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.verb.c_str());
  }
  return is_head;
}

}  // namespace

struct CurlInternetClient::State {
  CurlClientSettings settings;
  std::function<bool()> waiting_routine;
  ProgressRoutine progress_routine;
  // What every request of this client shares: name lookups, TLS sessions and the cookie store.
  // Each request still gets an easy handle of its own, so no option of one request carries
  // over to the next.
  CurlShareHolder share;
  // The sockets of the open connections, and the TLS sessions their servers ended with a
  // close_notify during the current transfer; before the connections, since closing one reaches
  // both.
  std::vector<curl_socket_t> sockets;
  std::vector<const SSL*> ended_tls_sessions;
  // The connections kept between requests, which each transfer takes its connection from.
  CurlMultiHolder connections{curl_multi_init()};
  uint64_t last_handle = 0;
  std::unordered_map<InternetHandle, std::variant<Session, Connection, Request>> objects;

  InternetHandle add(std::variant<Session, Connection, Request> object) {
    InternetHandle handle{++last_handle};
    objects.emplace(handle, std::move(object));
    return handle;
  }

  // When each stored cookie was first seen, in transfers: libcurl lists its store without ages.
  std::unordered_map<std::string, uint64_t> cookie_ages;
  uint64_t last_cookie_age = 0;

  // Holds the cookie store to its caps after a transfer of curl, which used the store.
  void bound_cookies(CURL* curl) {
    curl_slist* listed = nullptr;
    curl_easy_getinfo(curl, CURLINFO_COOKIELIST, &listed);
    const CurlSlistHolder held(listed);
    std::vector<std::pair<uint64_t, std::string>> aged;
    std::unordered_map<std::string, uint64_t> ages;
    for (const curl_slist* item = listed; item; item = item->next) {
      const std::string identity = cookie_identity(item->data);
      const auto known = cookie_ages.find(identity);
      const uint64_t age = known == cookie_ages.end() ? ++last_cookie_age : known->second;
      ages.emplace(identity, age);
      aged.emplace_back(age, item->data);
    }
    cookie_ages = std::move(ages);
    std::stable_sort(aged.begin(), aged.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> lines;
    for (auto& [age, line] : aged) lines.push_back(std::move(line));
    const std::vector<bool> keep = cookies_to_keep(lines);
    if (std::find(keep.begin(), keep.end(), false) == keep.end()) return;
    // The store is written anew, oldest first, as libcurl has no call that drops one cookie.
    // A handle of its own writes it: the transfer's handle takes no more cookies once its
    // response has set 50.
    const CurlHolder writer(curl_easy_init());
    if (!writer) return;
    curl_easy_setopt(writer.get(), CURLOPT_SHARE, share.get());
    curl_easy_setopt(writer.get(), CURLOPT_COOKIELIST, "ALL");
    for (size_t i = 0; i < lines.size(); ++i) {
      if (keep[i]) curl_easy_setopt(writer.get(), CURLOPT_COOKIELIST, lines[i].c_str());
    }
  }

  template <typename T>
  T* find(InternetHandle handle) {
    auto it = objects.find(handle);
    return it == objects.end() ? nullptr : std::get_if<T>(&it->second);
  }
};

CurlInternetClient::CurlInternetClient(CurlClientSettings settings)
    : state_(std::make_unique<State>()) {
  static const CURLcode initialised = curl_global_init(CURL_GLOBAL_DEFAULT);
  (void)initialised;
  state_->settings = std::move(settings);
  state_->share.reset(curl_share_init());
  for (const curl_lock_data data :
       {CURL_LOCK_DATA_DNS, CURL_LOCK_DATA_SSL_SESSION, CURL_LOCK_DATA_COOKIE}) {
    curl_share_setopt(state_->share.get(), CURLSHOPT_SHARE, data);
  }
}

CurlInternetClient::~CurlInternetClient() = default;

void CurlInternetClient::set_waiting_routine(std::function<bool()> routine) {
  state_->waiting_routine = std::move(routine);
}

void CurlInternetClient::set_progress_routine(ProgressRoutine routine) {
  state_->progress_routine = std::move(routine);
}

InternetHandle CurlInternetClient::open(const Text& agent, InternetAccess access,
                                        const std::optional<Text>& proxy,
                                        const std::optional<Text>& proxy_bypass) {
  if (access == InternetAccess::kProxy && !proxy) return kNoHandle;
  if (access == InternetAccess::kDirect) return state_->add(Session{agent, {}, {}});
  return state_->add(Session{agent, proxy, proxy_bypass});
}

InternetHandle CurlInternetClient::connect(InternetHandle internet, const Text& host,
                                           int32_t port) {
  if (!state_->find<Session>(internet) || host.empty() || port <= 0 || port > 65535) {
    return kNoHandle;
  }
  return state_->add(Connection{internet, host, port});
}

InternetHandle CurlInternetClient::open_request(InternetHandle connection, const Text& verb,
                                                const Text& path, const Text& version,
                                                uint32_t flags) {
  if (!state_->find<Connection>(connection) || verb.empty()) return kNoHandle;
  return state_->add(Request{connection, verb, path.empty() ? "/" : path, version, flags, {}, {}});
}

ExchangeStatus CurlInternetClient::send(InternetHandle request_handle, const Text& header_block,
                                        std::string_view body) {
  Request* request = state_->find<Request>(request_handle);
  Connection* connection = request ? state_->find<Connection>(request->connection) : nullptr;
  Session* session = connection ? state_->find<Session>(connection->session) : nullptr;
  if (!session) return {};
  request->head.clear();
  request->body = ByteBuffer();
  request->read_offset = 0;

  CurlHolder holder(curl_easy_init());
  CURL* curl = holder.get();
  if (!curl) return {};
  const uint32_t flags = request->flags;
  const char* scheme = set_protocol_and_url(curl, *session, *connection, *request);
  set_proxy(curl, *session, scheme);
  set_tls_and_time_outs(curl, state_->settings);
  // The header list is read while the transfer runs, so it lives until its end.
  const CurlSlistHolder headers =
      set_cookies_and_headers(curl, state_->share.get(), flags, header_block);
  const bool is_head = set_method_and_body(curl, *request, body);

  // A declared length beyond the cap ends the transfer before any of the body is read.
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE,
                   static_cast<curl_off_t>(state_->settings.body_cap));
  Transfer transfer{curl,
                    *request,
                    state_->settings.body_cap,
                    is_head && !body.empty(),
                    !(flags & kFlagNoAutoRedirect),
                    (request->verb == "GET" || request->verb == "HEAD") && body.empty()};
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, collect_head);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect_body);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(curl, CURLOPT_PREREQFUNCTION, before_request);
  curl_easy_setopt(curl, CURLOPT_PREREQDATA, &transfer);
  curl_easy_setopt(curl, CURLOPT_OPENSOCKETFUNCTION, open_socket);
  curl_easy_setopt(curl, CURLOPT_OPENSOCKETDATA, &state_->sockets);
  curl_easy_setopt(curl, CURLOPT_CLOSESOCKETFUNCTION, close_socket);
  curl_easy_setopt(curl, CURLOPT_CLOSESOCKETDATA, &state_->sockets);
  curl_easy_setopt(curl, CURLOPT_SSL_CTX_FUNCTION, watch_tls_ends);
  curl_easy_setopt(curl, CURLOPT_SSL_CTX_DATA, &state_->ended_tls_sessions);
  state_->ended_tls_sessions.clear();

  // Between transfers every open socket is that of an idle kept connection. One that holds
  // bytes would hand them to the next request as its answer, so the kept connections are
  // closed, all of them (a forum takes one), and this request opens a new one.
  if (std::any_of(state_->sockets.begin(), state_->sockets.end(), holds_unread_bytes)) {
    state_->connections.reset(curl_multi_init());
  }
  const CURLcode result = perform_in_slices(state_->connections.get(), curl, kWaitingSlice,
                                            state_->progress_routine, state_->waiting_routine);
  ExchangeStatus status = exchange_status(curl, result, transfer);
  if (status.outcome == ExchangeOutcome::kCompleted && transfer.tls_session &&
      runs_to_the_end_of_its_connection(curl, *request, is_head) &&
      std::find(state_->ended_tls_sessions.begin(), state_->ended_tls_sessions.end(),
                transfer.tls_session) == state_->ended_tls_sessions.end()) {
    // The connection ended without the TLS end: the body may have been cut anywhere.
    status.outcome = ExchangeOutcome::kBroken;
    request->body = ByteBuffer();
  }
  if (!(flags & kFlagNoCookies)) state_->bound_cookies(curl);
  if (status.outcome == ExchangeOutcome::kCancelled) {
    // Given up by the caller: a part of a page must not pass for the page.
    request->head.clear();
    request->body = ByteBuffer();
  }
  return status;
}

uint32_t CurlInternetClient::read(InternetHandle request_handle, unsigned char* buffer,
                                  uint32_t size) {
  Request* request = state_->find<Request>(request_handle);
  if (!request) return 0;
  size_t count = std::min<size_t>(size, request->body.size() - request->read_offset);
  std::memcpy(buffer, request->body.data() + request->read_offset, count);
  request->read_offset += count;
  return static_cast<uint32_t>(count);
}

uint64_t CurlInternetClient::data_available(InternetHandle request_handle) {
  const Request* request = state_->find<Request>(request_handle);
  return request ? request->body.size() - request->read_offset : 0;
}

bool CurlInternetClient::query_raw_headers(InternetHandle request_handle, std::span<char> buffer) {
  Request* request = state_->find<Request>(request_handle);
  if (!request || request->head.empty() || request->head.size() + 1 > buffer.size()) {
    return false;
  }
  std::memcpy(buffer.data(), request->head.c_str(), request->head.size() + 1);
  return true;
}

void CurlInternetClient::close(InternetHandle handle) { state_->objects.erase(handle); }

}  // namespace web
