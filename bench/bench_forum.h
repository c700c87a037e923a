#pragma once

#include <httplib.h>

#include <memory>
#include <optional>

#include "testing/loopback/server_loop_thread.h"
#include "text/text.h"
#include "web/curl_internet_client.h"

// The listing pages the benchmarks load, built by the demo forum's page code for the program's
// own forum address and served from a free loopback port. "/forum-98-1.html" is the demo
// forum's first listing page; "/forum-98-N.html" for N in kBenchRowCounts is a page of N rows
// starting at the board's first thread, so a page box holding N loads N rows.
inline constexpr int kBenchRowCounts[] = {20, 500, 5000};

class BenchForum {
 public:
  BenchForum();
  BenchForum(const BenchForum&) = delete;
  BenchForum& operator=(const BenchForum&) = delete;

  int port() const { return port_; }

 private:
  httplib::Server server_;
  int port_ = -1;
  std::optional<test_support::ServerLoopThread<httplib::Server>> serving_;
};

// A client whose connections to the program's forum address go to the bench forum.
std::unique_ptr<web::CurlInternetClient> client_for_bench_forum(int port);

// The demo forum's first listing page, and a page of `rows` rows as served above.
text::Text demo_listing_page();
text::Text listing_page_of_rows(int rows);
