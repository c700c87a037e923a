/*
 * Helpers for the handler tests' loopback forums: a curl client with short limits, the
 * FixtureForum server, and builders for listing pages and for the rows a test expects the window
 * to show. FixtureForum answers every GET and POST from one handler. Under mutex_ it logs the
 * request, then checks silent paths, redirects and pages in that order, so a path that is both
 * silent and paged stays silent. The constructor starts the serving thread last, after the routes
 * and the port are set.
 */
#include "testing/forums/test_forums.h"

#include <chrono>

#include "text/code_page.h"
#include "text/text_primitives.h"

namespace test_support {

using demo_forum::BoardThread;
using demo_forum::DemoSite;
using demo_forum::shown_author;
using text::gbk_from_utf8;
using text::join_texts;
using text::number_to_text;
using text::Text;
using web::CurlClientSettings;
using web::CurlInternetClient;

std::unique_ptr<CurlInternetClient> loopback_client(std::chrono::seconds timeouts,
                                                    size_t body_cap) {
  CurlClientSettings settings;
  // The same value bounds both connecting and a stalled transfer.
  settings.connect_timeout = timeouts;
  settings.stall_timeout = timeouts;
  settings.body_cap = body_cap;
  return std::make_unique<CurlInternetClient>(settings);
}

FixtureForum::FixtureForum() {
  auto answer = [this](const httplib::Request& request, httplib::Response& response) {
    // Matched on the raw target, so set_page and the others must be given the path with its query
    // exactly as the client encodes it.
    const std::string& path = request.target;  // as sent: path and query, still encoded
    std::unique_lock lock(mutex_);
    requested_paths_.push_back(path);
    if (request.method == "POST") posted_bodies_.push_back(request.body);
    if (silent_paths_.contains(path)) {
      // Waits with mutex_ released until the destructor sets closing_, holding the request
      // unanswered meanwhile.
      closing_changed_.wait(lock, [this] { return closing_; });
    } else if (auto redirect = redirects_.find(path); redirect != redirects_.end()) {
      // Sends a 302 to the location; redirects win over pages, though set_page erases any redirect
      // for its path.
      response.set_redirect(redirect->second, 302);
    } else if (auto page = pages_.find(path); page != pages_.end()) {
      response.set_content(page->second, "text/html; charset=gbk");
    } else {
      response.status = 404;
    }
  };
  // The pattern ".*" sends every path of both methods to the same answer.
  server_.Get(".*", answer);
  server_.Post(".*", answer);
  port_ = server_.bind_to_any_port("127.0.0.1");
  // serving_ is optional so it can be built here, after the bind, rather than in the member list.
  serving_.emplace(server_, [this] { server_.listen_after_bind(); });
}

// A silent request's handler holds the server's loop until it is told the forum is closing; the
// server stops once the destructor's body has returned.
FixtureForum::~FixtureForum() {
  {
    // closing_ is set under the lock, so a handler between its check and its wait cannot miss the
    // notify.
    std::lock_guard lock(mutex_);
    closing_ = true;
  }
  closing_changed_.notify_all();
}

Text FixtureForum::base_url() const {
  return join_texts("http://127.0.0.1:", number_to_text(port_));
}

void FixtureForum::set_page(const std::string& path, const Text& page) {
  std::lock_guard lock(mutex_);
  // Erases any redirect first, since the handler checks redirects before pages.
  redirects_.erase(path);
  pages_[path] = page;
}

void FixtureForum::set_redirect(const std::string& path, const std::string& location) {
  std::lock_guard lock(mutex_);
  // Leaves any page for the path in place; the redirect takes precedence over it.
  redirects_[path] = location;
}

void FixtureForum::set_silent(const std::string& path) {
  std::lock_guard lock(mutex_);
  silent_paths_.insert(path);
}

std::vector<std::string> FixtureForum::requested_paths() const {
  std::lock_guard lock(mutex_);
  return requested_paths_;
}

std::vector<std::string> FixtureForum::posted_bodies() const {
  std::lock_guard lock(mutex_);
  return posted_bodies_;
}

// E.g. listing_title(3) is the GBK form of "Rust源码" followed by "3".
Text listing_title(int i) { return join_texts(gbk_from_utf8("Rust源码"), number_to_text(i)); }

Text listing_url(const Text& base_url, int i) {
  // E.g. listing_url(base, 2) is base followed by "/thread-1002-1-1.html".
  return join_texts(base_url, "/thread-", number_to_text(1000 + i), "-1-1.html");
}

Text listing_author(int i) { return join_texts(gbk_from_utf8("作者"), number_to_text(i)); }

Text listing_fixture_page(const Text& base_url, int rows, const Text& page_count) {
  Text page = "<html><body>\n";
  // An empty page_count leaves the marker out, for a page that shows no page count.
  if (!page_count.empty()) {
    page += join_texts(gbk_from_utf8("<span title=\"共 "), page_count, gbk_from_utf8(" 页\">"),
                       "</span>\n");
  }
  for (int i = 1; i <= rows; ++i) {
    // Odd rows link their threads with the forum's address in front, even rows relative to it.
    const Text link = i % 2 == 1 ? listing_url(base_url, i)
                                 : join_texts("thread-", number_to_text(1000 + i), "-1-1.html");
    page += join_texts(
        "<tr><td><a href=\"", link, "\" title=\"", gbk_from_utf8("新窗口打开"),
        "\" target=\"_blank\"></a></td>\n", "<th><a href=\"", link, "\" class=\"s xst\">",
        listing_title(i), "</a></th>\n<td><cite><a href=\"space-uid-", number_to_text(i),
        ".html\" style=\"color: #FF6600;\">", listing_author(i), "</a></cite></td></tr>\n");
  }
  return page + "</body></html>\n";
}

std::vector<FakeWindow::Row> demo_thread_rows(
    const DemoSite& site, const std::vector<int32_t>& threads,
    const std::function<Text(const BoardThread&)>& url_of) {
  std::vector<FakeWindow::Row> rows;
  for (const int32_t index : threads) {
    const BoardThread& thread = site.threads[index];
    // Each row is numbered by its position, from rows.size() before the push plus 1, whatever the
    // thread index; e.g. threads {4, 0} give "1" and "2".
    rows.push_back({number_to_text(static_cast<int64_t>(rows.size()) + 1), thread.title,
                    url_of(thread), shown_author(thread)});
  }
  return rows;
}

}  // namespace test_support
