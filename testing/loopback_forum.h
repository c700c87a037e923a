#pragma once

#include <httplib.h>

#include <string>

#include "demo_forum/demo_forum_server.h"
#include "testing/serving_thread.h"

// For tests: the demo forum on a free loopback port, serving from its own thread until
// destroyed.
class LoopbackForum {
 public:
  explicit LoopbackForum(FormHashCheck form_hash_check = FormHashCheck::kSession)
      : port_(server_.bind_loopback(0)),
        site_(build_demo_site("http://127.0.0.1:" + std::to_string(port_))),
        serving_(server_,
                 [this, form_hash_check] { server_.serve(site_, false, form_hash_check); }) {}
  LoopbackForum(const LoopbackForum&) = delete;
  LoopbackForum& operator=(const LoopbackForum&) = delete;

  const DemoSite& site() const { return site_; }
  httplib::Client client() const { return httplib::Client("127.0.0.1", port_); }

 private:
  DemoForumServer server_;
  int port_;
  DemoSite site_;
  ServingThread<DemoForumServer> serving_;
};
