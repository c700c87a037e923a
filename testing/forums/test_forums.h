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

#include "demo_forum/demo_site.h"
#include "forum/forum_context.h"
#include "forum/forum_site.h"
#include "forum/program_state.h"
#include "testing/doubles/fake_window.h"
#include "testing/loopback/server_loop_thread.h"
#include "text/text.h"
#include "web/curl_internet_client.h"

namespace test_support {

// Forums for the handlers' tests on free loopback ports, each reached under its own address
// "http://127.0.0.1:PORT", which its pages name (the demo forum is
// testing/forums/loopback_forum.h).

// A client for them, which gives up on a connection or a stalled transfer after `timeouts`
// rather than the program's minutes, and on a body beyond body_cap.
std::unique_ptr<web::CurlInternetClient> loopback_client(
    std::chrono::seconds timeouts = std::chrono::seconds(5),
    size_t body_cap = web::CurlClientSettings().body_cap);

// A forum of hand-made pages: each path answers with its page (GBK), others with 404. It keeps
// every request's path with its query, and the bodies of POSTs.
class FixtureForum {
 public:
  FixtureForum();
  ~FixtureForum();

  // Its address, "http://127.0.0.1:PORT", which the pages set on it name.
  text::Text base_url() const;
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

// A fixture forum and what a handler works with over it: the forum's Site, a loopback client,
// fresh program state and a fake window. For a case of a table that wants a forum of its own.
struct FixtureForumContext {
  FixtureForum forum;
  forum::Site site{forum.base_url()};
  std::unique_ptr<web::CurlInternetClient> internet = loopback_client();
  forum::ProgramState state;
  FakeWindow window;
  forum::ForumContext context{site, state, window, *internet};
};

// A listing page of the forum at base_url with the page-count marker (unless page_count is
// empty) and `rows` thread rows whose titles, addresses and authors are listing_title(i),
// listing_url(base_url, i), listing_author(i). Every second row writes its address relative to
// the forum.
text::Text listing_fixture_page(const text::Text& base_url, int rows,
                                const text::Text& page_count = "37");
text::Text listing_title(int i);
text::Text listing_url(const text::Text& base_url, int i);
text::Text listing_author(int i);

// The rows the window shows for the demo forum's threads numbered `threads`, counted from 1,
// each with the address url_of gives it.
std::vector<FakeWindow::Row> demo_thread_rows(
    const demo_forum::DemoSite& site, const std::vector<int32_t>& threads,
    const std::function<text::Text(const demo_forum::BoardThread&)>& url_of);

}  // namespace test_support
