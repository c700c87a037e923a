#include "demo_forum/demo_forum_server.h"

#include <httplib.h>
#include <openssl/ssl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "demo_forum/html_text.h"
#include "demo_forum/listing_page.h"
#include "demo_forum/page_layout.h"
#include "demo_forum/title_search.h"
#include "text/code_page.h"
#include "text/text_primitives.h"

namespace demo_forum {

using text::gbk_from_utf8;
using text::replace_in_text;
using text::Text;
using text::text_to_integer;
using text::trim_blanks;

namespace {

constexpr char kHtml[] = "text/html; charset=gbk";
constexpr int32_t kFirstSearchId = 3071;
// Searches are kept like the forum's search cache: the oldest ones expire.
constexpr size_t kKeptSearches = 1024;

// The searches created so far, shared by the server's worker threads.
class SearchStore {
 public:
  std::shared_ptr<const TitleSearch> add(Text keyword, std::vector<const BoardThread*> hits) {
    std::lock_guard lock(mutex_);
    auto search = std::make_shared<TitleSearch>();
    search->searchid = next_id_++;
    search->keyword = std::move(keyword);
    search->hits = std::move(hits);
    searches_[search->searchid] = search;
    if (searches_.size() > kKeptSearches) searches_.erase(searches_.begin());
    return search;
  }

  std::shared_ptr<const TitleSearch> find(int32_t searchid) const {
    std::lock_guard lock(mutex_);
    const auto it = searches_.find(searchid);
    return it == searches_.end() ? nullptr : it->second;
  }

 private:
  mutable std::mutex mutex_;
  int32_t next_id_ = kFirstSearchId;
  std::map<int32_t, std::shared_ptr<const TitleSearch>> searches_;
};

// A session id like the forum's: six letters and digits, here derived from a number (of a
// search, or of a visitor's session).
std::string session_id(int32_t searchid) {
  static constexpr char kAlphabet[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  uint32_t state = static_cast<uint32_t>(searchid) * 2654435761u;
  std::string id;
  for (int i = 0; i < 6; ++i) {
    id += kAlphabet[state % (sizeof kAlphabet - 1)];
    state = state / (sizeof kAlphabet - 1) + 0x9E3779B9u * static_cast<uint32_t>(i + 1);
  }
  return id;
}

std::optional<int32_t> query_integer(const httplib::Request& request, const char* name) {
  if (!request.has_param(name)) return std::nullopt;
  return text_to_integer(request.get_param_value(name));
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The session key the forum keeps in a cookie: a run of letters and digits.
bool is_session_key(std::string_view key) {
  return !key.empty() && key.size() <= 32 && std::all_of(key.begin(), key.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c));
  });
}

// The form token of a session, eight hexadecimal digits as the forum's: a hash of the session
// key, never the fixed token.
Text session_form_hash(std::string_view session_key) {
  uint32_t hash = 2166136261u;  // FNV-1a over a key of the forum's own, then the session's
  for (const std::string_view part : {std::string_view("cz-demo-forum:"), session_key}) {
    for (const char c : part) hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
  }
  char token[9];
  std::snprintf(token, sizeof token, "%08x", hash);
  if (std::string_view(token) == kFormHash) token[0] = token[0] == '0' ? '1' : '0';
  return token;
}

// What the forum knows of the visitor behind a request, from its cookies; a visitor without
// them is given new ones, sent back with the answer.
struct Visit {
  Text session_key;
  Text form_hash;  // the token the visitor's pages carry and its search must post
  int64_t last_visit = kFirstVisitLastVisit;
  std::vector<std::string> new_cookies;  // Set-Cookie values
};

class Sessions {
 public:
  explicit Sessions(FormHashCheck check) : check_(check) {}

  Visit visit_of(const httplib::Request& request) {
    const std::string cookies = request.get_header_value("Cookie");
    Visit visit;
    Text session_key = cookie_value(cookies, "cz_2132_saltkey");
    if (!is_session_key(session_key)) {
      session_key = session_id(static_cast<int32_t>(next_session_.fetch_add(1)) + 1) + "sk";
      visit.new_cookies.push_back("cz_2132_saltkey=" + session_key + "; path=/; HttpOnly");
    }
    visit.session_key = session_key;
    visit.form_hash =
        check_ == FormHashCheck::kSession ? session_form_hash(session_key) : Text(kFormHash);
    const Text last_visit = cookie_value(cookies, "cz_2132_lastvisit");
    if (!last_visit.empty() && std::all_of(last_visit.begin(), last_visit.end(), is_digit) &&
        last_visit.size() <= 12) {
      visit.last_visit = std::stoll(last_visit);
    } else {
      visit.new_cookies.push_back("cz_2132_lastvisit=" + std::to_string(kFirstVisitLastVisit) +
                                  "; path=/");
    }
    return visit;
  }

 private:
  FormHashCheck check_;
  std::atomic<uint32_t> next_session_{0};
};

// When each session last started a search, so that it starts the next one no sooner than the
// interval allows.
class SearchPacing {
 public:
  explicit SearchPacing(std::chrono::seconds interval) : interval_(interval) {}

  // Whether the session may start a search now; if so, the search counts from now.
  bool may_search(const Text& session_key) {
    if (interval_.count() == 0) return true;
    const auto now = std::chrono::steady_clock::now();
    std::lock_guard lock(mutex_);
    const auto last = last_search_.find(session_key);
    if (last != last_search_.end() && now - last->second < interval_) return false;
    // Visitors without cookies get a new session each time; the forum forgets old ones too.
    if (last_search_.size() >= kKeptSessions) last_search_.clear();
    last_search_[session_key] = now;
    return true;
  }

 private:
  static constexpr size_t kKeptSessions = 4096;
  std::chrono::seconds interval_;
  std::mutex mutex_;
  std::map<Text, std::chrono::steady_clock::time_point> last_search_;
};

// Takes the page by value so that a generated page of many megabytes is moved, not copied. The
// pages are built with the fixed token in their forms; the visitor's own goes in its place.
void answer_page(httplib::Response& response, Text page, const Visit& visit) {
  if (visit.form_hash != kFormHash) page = replace_in_text(page, kFormHash, visit.form_hash);
  response.body = std::move(page);
  response.set_header("Content-Type", kHtml);
  for (const std::string& cookie : visit.new_cookies) response.set_header("Set-Cookie", cookie);
}

// The error handler writes the page.
void answer_not_found(httplib::Response& response) { response.status = 404; }

// A forum's web server answers many requests on one connection; httplib's default of five
// would make a client open a new connection every few pages.
constexpr size_t kRequestsPerConnection = 1000;

struct HandshakeCounts {
  std::atomic<int> full{0};
  std::atomic<int> resumed{0};
};

void count_handshake(const SSL* ssl, int where, int /*ret*/) {
  if (!(where & SSL_CB_HANDSHAKE_DONE)) return;
  auto* counts = static_cast<HandshakeCounts*>(SSL_CTX_get_app_data(SSL_get_SSL_CTX(ssl)));
  ++(SSL_session_reused(ssl) ? counts->resumed : counts->full);
}

}  // namespace

struct DemoForumServer::Impl {
  std::unique_ptr<httplib::Server> server;
  SearchStore searches;
  HandshakeCounts handshakes;
  std::unique_ptr<Sessions> sessions;
  std::unique_ptr<SearchPacing> pacing;
};

DemoForumServer::DemoForumServer() : impl_(std::make_unique<Impl>()) {
  impl_->server = std::make_unique<httplib::Server>();
}

DemoForumServer::DemoForumServer(const TlsFiles& tls) : impl_(std::make_unique<Impl>()) {
  auto server = std::make_unique<httplib::SSLServer>(tls.certificate.c_str(), tls.key.c_str());
  SSL_CTX_set_app_data(server->ssl_context(), &impl_->handshakes);
  SSL_CTX_set_info_callback(server->ssl_context(), count_handshake);
  impl_->server = std::move(server);
}

DemoForumServer::~DemoForumServer() = default;

int DemoForumServer::bind_loopback(int port) {
  if (port == 0) return impl_->server->bind_to_any_port("127.0.0.1");
  return impl_->server->bind_to_port("127.0.0.1", port) ? port : -1;
}

bool DemoForumServer::serve(const DemoSite& site, const ServeOptions& options) {
  httplib::Server& server = *impl_->server;
  server.set_keep_alive_max_count(kRequestsPerConnection);
  // A response goes out in pieces (head, then body); without this the second piece would wait
  // for the client's delayed acknowledgement of the first on a connection kept open.
  server.set_tcp_nodelay(true);
  SearchStore& searches = impl_->searches;
  impl_->sessions = std::make_unique<Sessions>(options.form_hash_check);
  Sessions& sessions = *impl_->sessions;
  impl_->pacing = std::make_unique<SearchPacing>(options.search_interval);
  SearchPacing& pacing = *impl_->pacing;

  server.Get(R"(/forum-98-(\d{1,9})\.html)", [&site, &sessions](const httplib::Request& request,
                                                                httplib::Response& response) {
    const int32_t page = text_to_integer(request.matches[1].str());
    if (page < 1 || page > kListingPageCount) return answer_not_found(response);
    const std::optional<int32_t> rows = query_integer(request, "rows");
    const Visit visit = sessions.visit_of(request);
    if (rows || visit.last_visit != kFirstVisitLastVisit) {
      answer_page(response, listing_page(site.base_url, site.threads, page, rows, visit.last_visit),
                  visit);
    } else {
      answer_page(response, site.listing_pages[page - 1], visit);
    }
  });

  server.Get(
      R"(/thread-(\d{1,9})-(\d{1,9})-(\d{1,9})\.html)",
      [&site, &sessions](const httplib::Request& request, httplib::Response& response) {
        const BoardThread* thread = find_thread(site, text_to_integer(request.matches[1].str()));
        if (!thread) return answer_not_found(response);
        answer_page(response, thread_page(site.base_url, *thread), sessions.visit_of(request));
      });

  server.Get("/forum.php", [&site, &sessions](const httplib::Request& request,
                                              httplib::Response& response) {
    const std::optional<int32_t> tid = query_integer(request, "tid");
    const BoardThread* thread = tid ? find_thread(site, *tid) : nullptr;
    if (request.get_param_value("mod") != "viewthread" || !thread) {
      return answer_not_found(response);
    }
    answer_page(response, thread_page(site.base_url, *thread), sessions.visit_of(request));
  });

  server.Post("/search.php", [&site, &searches, &sessions, &pacing](const httplib::Request& request,
                                                                    httplib::Response& response) {
    static const Text kBadFormHash = gbk_from_utf8(
        "您的请求来路不正确或表单验证串不符，无法提交。请尝试使用标准的 web 浏览器进行操作。");
    static const Text kNoKeyword = gbk_from_utf8("抱歉，您尚未输入搜索关键字。");
    static const Text kTooSoon = gbk_from_utf8("抱歉，您在 10 秒内只能进行一次搜索");
    const Visit visit = sessions.visit_of(request);
    if (form_field(request.body, "formhash") != visit.form_hash) {
      response.status = 503;
      answer_page(response, message_page(site.base_url, kBadFormHash), visit);
      return;
    }
    Text keyword = trim_blanks(form_field(request.body, "srchtxt"));
    if (keyword.empty()) {
      answer_page(response, message_page(site.base_url, kNoKeyword), visit);
      return;
    }
    if (!pacing.may_search(visit.session_key)) {
      answer_page(response, message_page(site.base_url, kTooSoon), visit);
      return;
    }
    std::vector<const BoardThread*> hits =
        search_hits(site, keyword, form_fields(request.body, "srchfid[]"));
    const auto search = searches.add(std::move(keyword), std::move(hits));
    for (const std::string& cookie : visit.new_cookies) response.set_header("Set-Cookie", cookie);
    response.set_header("Set-Cookie",
                        "cz_2132_sid=" + session_id(search->searchid) + "; path=/; HttpOnly");
    response.set_redirect(first_result_url(site.base_url, *search), 302);
  });

  // A search the forum no longer keeps, or never made, is answered with its message page.
  server.Get("/search.php", [&site, &searches, &sessions](const httplib::Request& request,
                                                          httplib::Response& response) {
    static const Text kExpired = gbk_from_utf8("指定的搜索不存在或已过期，请返回重新搜索");
    const std::optional<int32_t> searchid = query_integer(request, "searchid");
    if (request.get_param_value("mod") != "forum" || !searchid) {
      return answer_not_found(response);
    }
    const Visit visit = sessions.visit_of(request);
    const auto search = searches.find(*searchid);
    if (!search) return answer_page(response, message_page(site.base_url, kExpired), visit);
    answer_page(
        response,
        search_result_page(site.base_url, *search, query_integer(request, "page").value_or(1)),
        visit);
  });

  // Every answer of status 400 or more passes here; only a 404 has its page written here.
  server.set_error_handler(
      [&site, &sessions](const httplib::Request& request, httplib::Response& response) {
        if (response.status == 404) {
          answer_page(response, not_found_page(site.base_url), sessions.visit_of(request));
        }
      });

  if (options.log_requests) {
    server.set_logger([](const httplib::Request& request, const httplib::Response& response) {
      std::fprintf(stderr, "demo-forum: %s %s %s %d %zu\n", request.remote_addr.c_str(),
                   request.method.c_str(), request.target.c_str(), response.status,
                   response.body.size());
    });
  }
  return server.listen_after_bind();
}

void DemoForumServer::stop() { impl_->server->stop(); }

bool DemoForumServer::is_running() const { return impl_->server->is_running(); }

DemoForumServer::Handshakes DemoForumServer::handshakes() const {
  return {impl_->handshakes.full, impl_->handshakes.resumed};
}

}  // namespace demo_forum
