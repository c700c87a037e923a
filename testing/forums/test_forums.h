#pragma once

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "demo_forum/demo_forum_server.h"
#include "demo_forum/demo_site.h"
#include "testing/doubles/fake_window.h"
#include "testing/loopback/server_loop_thread.h"
#include "text/text.h"
#include "web/curl_internet_client.h"

namespace test_support {

// Forums for the handlers' tests, on free loopback ports. Their pages name the program's own
// forum address, so a client made by client_for() reaches them under that address.

// The client setting that sends connections to the program's forum address to
// 127.0.0.1:port instead.
text::Text forum_address_on_loopback(int port);

// A client whose connections to the program's forum address go to 127.0.0.1:port instead; it
// gives up on a connection or a stalled transfer after `timeouts`, and on a body beyond body_cap.
std::unique_ptr<web::CurlInternetClient> client_for(
    int port, std::chrono::seconds timeouts = std::chrono::seconds(5),
    size_t body_cap = web::CurlClientSettings().body_cap);

// The bundled demo forum, answering as told (by default as the program meets it).
class LoopbackDemoForum {
 public:
  explicit LoopbackDemoForum(const demo_forum::ServeOptions& options = {});

  int port() const { return port_; }
  const demo_forum::DemoSite& site() const { return site_; }

 private:
  demo_forum::DemoForumServer server_;
  int port_;
  demo_forum::DemoSite site_;
  ServerLoopThread<demo_forum::DemoForumServer> serving_;
};

// A forum of hand-made pages: each path answers with its page (GBK), others with 404. It keeps
// every request's path with its query, and the bodies of POSTs.
class FixtureForum {
 public:
  FixtureForum();
  ~FixtureForum();

  int port() const { return port_; }
  // Path answered with page, in place of a redirect set for it before.
  void set_page(const std::string& path, const text::Text& page);
  // A POST to path answered with a redirect to location.
  void set_redirect(const std::string& path, const std::string& location);
  // A request for path taken in and never answered while the forum lives.
  void set_silent(const std::string& path);
  std::vector<std::string> requested_paths() const;
  std::vector<std::string> posted_bodies() const;

 private:
  httplib::Server server_;
  int port_ = -1;
  mutable std::mutex mutex_;
  std::condition_variable closing_changed_;
  bool closing_ = false;
  std::set<std::string> silent_paths_;
  std::map<std::string, text::Text> pages_;
  std::map<std::string, std::string> redirects_;
  std::vector<std::string> requested_paths_;
  std::vector<std::string> posted_bodies_;
  std::optional<ServerLoopThread<httplib::Server>> serving_;
};

// A listing page with the page-count marker (unless page_count is empty) and `rows` thread rows
// whose titles, addresses and authors are listing_title(i), listing_url(i), listing_author(i).
// Every second row writes its address relative to the forum.
text::Text listing_fixture_page(int rows, const text::Text& page_count = "37");
text::Text listing_title(int i);
text::Text listing_url(int i);
text::Text listing_author(int i);

// The rows the window shows for the demo forum's threads numbered `threads`, counted from 1,
// each with the address url_of gives it.
std::vector<FakeWindow::Row> demo_thread_rows(
    const demo_forum::DemoSite& site, const std::vector<int32_t>& threads,
    const std::function<text::Text(const demo_forum::BoardThread&)>& url_of);

}  // namespace test_support
