// demo-forum: serves the bundled demo forum on 127.0.0.1 until it is killed.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "demo_forum/demo_forum_server.h"
#include "demo_forum/demo_site.h"
#include "text/text_primitives.h"

using demo_forum::build_demo_site;
using demo_forum::DemoForumServer;
using demo_forum::DemoSite;
using demo_forum::FormHashCheck;

namespace {

constexpr int kDefaultPort = 8098;

constexpr char kUsage[] =
    "usage: demo-forum [--port N] [--base-url URL] [--fixed-formhash] [--no-search-interval]\n"
    "                  [--quiet]\n"
    "  --port N          port on 127.0.0.1 to listen on (default 8098, 0 for any free port)\n"
    "  --base-url URL    scheme and host the pages link to (default http://127.0.0.1:PORT)\n"
    "  --fixed-formhash  pages carry the fixed form token d2f09c7e and the search takes it\n"
    "                    from any visitor, instead of a token of each visitor's session\n"
    "  --no-search-interval  a session may search again at once, instead of once in 10 s\n"
    "  --quiet           no line per request on stderr\n";

struct Options {
  int port = kDefaultPort;
  std::string base_url;
  demo_forum::ServeOptions serving{.log_requests = true};
};

bool parse_options(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const bool has_value = i + 1 < argc;
    if (arg == "--port" && has_value) {
      const std::optional<int32_t> port = text::whole_text_to_integer(argv[++i]);
      if (!port || *port < 0 || *port > 65535) return false;
      options.port = *port;
    } else if (arg == "--base-url" && has_value) {
      options.base_url = argv[++i];
      while (!options.base_url.empty() && options.base_url.back() == '/') {
        options.base_url.pop_back();
      }
    } else if (arg == "--fixed-formhash") {
      options.serving.form_hash_check = FormHashCheck::kFixedToken;
    } else if (arg == "--no-search-interval") {
      options.serving.search_interval = std::chrono::seconds(0);
    } else if (arg == "--quiet") {
      options.serving.log_requests = false;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!parse_options(argc, argv, options)) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  DemoForumServer server;
  const int port = server.bind_loopback(options.port);
  if (port < 0) {
    std::fprintf(stderr, "demo-forum: cannot listen on 127.0.0.1:%d\n", options.port);
    return 1;
  }
  if (options.base_url.empty()) options.base_url = "http://127.0.0.1:" + std::to_string(port);
  const DemoSite site = build_demo_site(options.base_url);
  std::fprintf(stderr, "demo-forum: listening on 127.0.0.1:%d, pages link to %s\n", port,
               options.base_url.c_str());
  return server.serve(site, options.serving) ? 0 : 1;
}
