#include "bench/bench_forum.h"

#include <memory>
#include <string>

#include "demo_forum/listing_page.h"
#include "text/text_primitives.h"

using demo_forum::board_threads;
using demo_forum::listing_page;
using text::join_texts;
using text::number_to_text;
using text::Text;

BenchForum::BenchForum() {
  // As a forum's web server does on connections it keeps open: a response written in two
  // pieces would otherwise wait for the client's delayed acknowledgement of the first.
  server_.set_tcp_nodelay(true);
  // The pages name the forum's address, which is known once the port is bound.
  port_ = server_.bind_to_any_port("127.0.0.1");
  const auto first_page = std::make_shared<Text>(demo_listing_page(base_url()));
  server_.Get("/forum-98-1.html", [first_page](const httplib::Request&, httplib::Response& r) {
    r.set_content(*first_page, "text/html; charset=gbk");
  });
  for (const int rows : kBenchRowCounts) {
    const auto page = std::make_shared<Text>(listing_page_of_rows(base_url(), rows));
    server_.Get("/forum-98-" + std::to_string(rows) + ".html",
                [page](const httplib::Request&, httplib::Response& r) {
                  r.set_content(*page, "text/html; charset=gbk");
                });
  }
  serving_.emplace(server_, [this] { server_.listen_after_bind(); });
}

Text BenchForum::base_url() const { return bench_forum_address(port_); }

Text bench_forum_address(int port) { return join_texts("http://127.0.0.1:", number_to_text(port)); }

Text demo_listing_page(const Text& base_url) { return listing_page(base_url, board_threads(), 1); }

Text listing_page_of_rows(const Text& base_url, int rows) {
  return listing_page(base_url, board_threads(), 1, rows);
}
