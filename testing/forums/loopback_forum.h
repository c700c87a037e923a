#pragma once

#include <httplib.h>

#include <string>

#include "demo_forum/demo_forum_server.h"
#include "testing/loopback/server_loop_thread.h"

namespace test_support {

// For tests: the demo forum on a free loopback port, serving from its own thread until
// destroyed, answering as told.
class LoopbackForum {
 public:
  explicit LoopbackForum(const demo_forum::ServeOptions& options = {})
      : port_(server_.bind_loopback(0)),
        site_(demo_forum::build_demo_site("http://127.0.0.1:" + std::to_string(port_))),
        serving_(server_, [this, options] { server_.serve(site_, options); }) {}
  LoopbackForum(const LoopbackForum&) = delete;
  LoopbackForum& operator=(const LoopbackForum&) = delete;

  const demo_forum::DemoSite& site() const { return site_; }
  httplib::Client client() const { return httplib::Client("127.0.0.1", port_); }

 private:
  demo_forum::DemoForumServer server_;
  int port_;
  demo_forum::DemoSite site_;
  ServerLoopThread<demo_forum::DemoForumServer> serving_;
};

}  // namespace test_support
