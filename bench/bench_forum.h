#pragma once

#include <httplib.h>

#include <optional>

#include "testing/loopback/server_loop_thread.h"
#include "text/text.h"

// The listing pages the benchmarks load, built by the demo forum's page code for the bench
// forum's own address and served from a free loopback port. "/forum-98-1.html" is the demo
// forum's first listing page; "/forum-98-N.html" for N in kBenchRowCounts is a page of N rows
// starting at the board's first thread, so a page box holding N loads N rows.
inline constexpr int kBenchRowCounts[] = {20, 500, 5000};

class BenchForum {
 public:
  BenchForum();
  BenchForum(const BenchForum&) = delete;
  BenchForum& operator=(const BenchForum&) = delete;

  int port() const { return port_; }
  // "http://127.0.0.1:PORT", the address its pages are written for.
  text::Text base_url() const;

 private:
  httplib::Server server_;
  int port_ = -1;
  std::optional<test_support::ServerLoopThread<httplib::Server>> serving_;
};

// "http://127.0.0.1:PORT" of a bench forum on port.
text::Text bench_forum_address(int port);

// The demo forum's first listing page, and a page of `rows` rows as served above, for the forum
// at base_url.
text::Text demo_listing_page(const text::Text& base_url);
text::Text listing_page_of_rows(const text::Text& base_url, int rows);
