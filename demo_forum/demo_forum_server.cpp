#include "demo_forum/demo_forum_server.h"

#include <httplib.h>
#include <openssl/ssl.h>

#include <atomic>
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

namespace {

constexpr char kHtml[] = "text/html; charset=gbk";
constexpr int32_t kFirstSearchId = 3071;
// Searches are kept like the forum's search cache: the oldest ones expire.
constexpr size_t kKeptSearches = 1024;

// The searches created so far, shared by the server's worker threads.
class SearchStore {
 public:
  std::shared_ptr<const TitleSearch> add(Text keyword, std::vector<int32_t> hits) {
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

// A session id like the forum's: six letters and digits, here derived from the search number.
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

// Takes the page by value so that a generated page of many megabytes is moved, not copied.
void answer_page(httplib::Response& response, Text page) {
  response.body = std::move(page);
  response.set_header("Content-Type", kHtml);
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

bool DemoForumServer::serve(const DemoSite& site, bool log_requests) {
  httplib::Server& server = *impl_->server;
  server.set_keep_alive_max_count(kRequestsPerConnection);
  // A response goes out in pieces (head, then body); without this the second piece would wait
  // for the client's delayed acknowledgement of the first on a connection kept open.
  server.set_tcp_nodelay(true);
  SearchStore& searches = impl_->searches;

  server.Get(R"(/forum-98-(\d{1,9})\.html)",
             [&site](const httplib::Request& request, httplib::Response& response) {
               const int32_t page = text_to_integer(request.matches[1].str());
               if (page < 1 || page > kListingPageCount) return answer_not_found(response);
               const std::optional<int32_t> rows = query_integer(request, "rows");
               if (rows) {
                 answer_page(response, listing_page(site.base_url, site.threads, page, rows));
               } else {
                 answer_page(response, site.listing_pages[page - 1]);
               }
             });

  server.Get(R"(/thread-(\d{1,9})-(\d{1,9})-(\d{1,9})\.html)",
             [&site](const httplib::Request& request, httplib::Response& response) {
               const BoardThread* thread =
                   find_thread(site, text_to_integer(request.matches[1].str()));
               if (!thread) return answer_not_found(response);
               answer_page(response, thread_page(site.base_url, *thread));
             });

  server.Get("/forum.php", [&site](const httplib::Request& request, httplib::Response& response) {
    const std::optional<int32_t> tid = query_integer(request, "tid");
    const BoardThread* thread = tid ? find_thread(site, *tid) : nullptr;
    if (request.get_param_value("mod") != "viewthread" || !thread) {
      return answer_not_found(response);
    }
    answer_page(response, thread_page(site.base_url, *thread));
  });

  server.Post("/search.php", [&site, &searches](const httplib::Request& request,
                                                httplib::Response& response) {
    static const Text kBadFormHash = gbk_from_utf8(
        "您的请求来路不正确或表单验证串不符，无法提交。请尝试使用标准的 web 浏览器进行操作。");
    static const Text kNoKeyword = gbk_from_utf8("抱歉，您尚未输入搜索关键字。");
    if (form_field(request.body, "formhash") != kFormHash) {
      answer_page(response, message_page(site.base_url, kBadFormHash));
      return;
    }
    Text keyword = trim_blanks(form_field(request.body, "srchtxt"));
    if (keyword.empty()) {
      answer_page(response, message_page(site.base_url, kNoKeyword));
      return;
    }
    std::vector<int32_t> hits = title_search_hits(site.threads, keyword);
    const auto search = searches.add(std::move(keyword), std::move(hits));
    response.set_header("Set-Cookie",
                        "cz_2132_sid=" + session_id(search->searchid) + "; path=/; HttpOnly");
    response.set_redirect(first_result_url(site.base_url, *search), 302);
  });

  server.Get("/search.php", [&site, &searches](const httplib::Request& request,
                                               httplib::Response& response) {
    const std::optional<int32_t> searchid = query_integer(request, "searchid");
    const auto search = searchid ? searches.find(*searchid) : nullptr;
    if (request.get_param_value("mod") != "forum" || !search) return answer_not_found(response);
    answer_page(response, search_result_page(site.base_url, site.threads, *search,
                                             query_integer(request, "page").value_or(1)));
  });

  server.set_error_handler([&site](const httplib::Request&, httplib::Response& response) {
    if (response.status == 404) answer_page(response, not_found_page(site.base_url));
  });

  if (log_requests) {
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
