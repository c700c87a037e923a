/*
 * Runs the demo forum for tests. The constructor binds a free loopback port, builds the site for
 * that port's address and starts serve on its own thread. It then polls about every millisecond,
 * up to 5000 times, for is_running. The destructor stops the server and joins the thread.
 */
#pragma once

#include <httplib.h>

#include <chrono>
#include <string>
#include <thread>

#include "demo_forum/demo_forum_server.h"

// For tests: the demo forum on a free loopback port, serving from its own thread until
// destroyed.
class LoopbackForum {
 public:
  explicit LoopbackForum(FormHashCheck form_hash_check = FormHashCheck::kSession) {
    port_ = server_.bind_loopback(0);
    site_ = build_demo_site("http://127.0.0.1:" + std::to_string(port_));
    serving_ =
        std::thread([this, form_hash_check] { server_.serve(site_, false, form_hash_check); });
    // If the server never reports running, the constructor simply stops waiting; it signals no
    // error.
    for (int waited = 0; waited < 5000 && !server_.is_running(); ++waited) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  ~LoopbackForum() {
    server_.stop();
    serving_.join();
  }
  LoopbackForum(const LoopbackForum&) = delete;
  LoopbackForum& operator=(const LoopbackForum&) = delete;

  const DemoSite& site() const { return site_; }
  httplib::Client client() const { return httplib::Client("127.0.0.1", port_); }

 private:
  DemoForumServer server_;
  int port_ = -1;
  DemoSite site_;
  std::thread serving_;
};
