/*
 * Builds the bench forum: a cpp-httplib server on a free loopback port serving listing pages built
 * in advance, and a curl client that reaches the forum's address through that port.
 */
#include "bench/bench_forum.h"

#include <chrono>
#include <string>

#include "demo_forum/listing_page.h"
#include "forum/forum_site.h"
#include "testing/forums/test_forums.h"
#include "text/text_primitives.h"

using demo_forum::board_threads;
using demo_forum::listing_page;
using forum::forum_base_url;
using text::number_to_text;
using text::Text;
using web::CurlClientSettings;
using web::CurlInternetClient;

BenchForum::BenchForum() {
  // Each page is built once, before serving starts, and shared with its handler, so every request
  // sends the same bytes without rebuilding.
  const auto first_page = std::make_shared<Text>(demo_listing_page());
  server_.Get("/forum-98-1.html", [first_page](const httplib::Request&, httplib::Response& r) {
    r.set_content(*first_page, "text/html; charset=gbk");
  });
  for (const int rows : kBenchRowCounts) {
    const auto page = std::make_shared<Text>(listing_page_of_rows(rows));
    server_.Get("/forum-98-" + std::to_string(rows) + ".html",
                [page](const httplib::Request&, httplib::Response& r) {
                  r.set_content(*page, "text/html; charset=gbk");
                });
  }
  // As a forum's web server does on connections it keeps open: a response written in two
  // pieces would otherwise wait for the client's delayed acknowledgement of the first.
  server_.set_tcp_nodelay(true);
  // The port is bound before the serving thread starts, so port_ holds it once the constructor
  // returns; the thread's lambda captures this, which the deleted copy keeps valid.
  port_ = server_.bind_to_any_port("127.0.0.1");
  serving_.emplace(server_, [this] { server_.listen_after_bind(); });
}

std::unique_ptr<CurlInternetClient> client_for_bench_forum(int port) {
  CurlClientSettings settings;
  // Requests for the forum's address are sent to the loopback port instead.
  settings.connect_to.push_back(test_support::forum_address_on_loopback(port));
  return std::make_unique<CurlInternetClient>(settings);
}

Text demo_listing_page() { return listing_page(forum_base_url(), board_threads(), 1); }

Text listing_page_of_rows(int rows) {
  return listing_page(forum_base_url(), board_threads(), 1, rows);
}
