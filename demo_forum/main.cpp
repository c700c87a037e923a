// demo-forum: serves the bundled demo forum on 127.0.0.1 until it is killed, or says what it
// holds.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "demo_forum/demo_forum_server.h"
#include "demo_forum/demo_site.h"
#include "demo_forum/thread_dump.h"
#include "text/code_page.h"
#include "text/text_primitives.h"

using demo_forum::build_demo_site;
using demo_forum::DemoForumServer;
using demo_forum::DemoSite;
using demo_forum::FormHashCheck;
using demo_forum::listing_threads_json;
using demo_forum::search_hits_json;
using text::gbk_from_utf8;

namespace {

// Used unless --port is given; a port of 0 asks for any free port.
constexpr int kDefaultPort = 8098;

constexpr char kUsage[] =
    "usage: demo-forum [--port N] [--base-url URL] [--fixed-formhash] [--no-search-interval]\n"
    "                  [--quiet] [--dump-threads | --dump-search KEYWORD]\n"
    "  --port N          port on 127.0.0.1 to listen on (default 8098, 0 for any free port)\n"
    "  --base-url URL    scheme and host the pages link to (default http://127.0.0.1:PORT)\n"
    "  --fixed-formhash  pages carry the fixed form token d2f09c7e and the search takes it\n"
    "                    from any visitor, instead of a token of each visitor's session\n"
    "  --no-search-interval  a session may search again at once, instead of once in 10 s\n"
    "  --quiet           no line per request on stderr\n"
    "  --dump-threads    print the board's threads in the order of its listing pages as JSON\n"
    "                    (page, tid, url, title, author, replies, views, new_replies) and exit\n"
    "  --dump-search KEYWORD  print the threads a title search of the board lists, in the order\n"
    "                    of its result pages, as JSON (page, tid, url, title) and exit\n";

// An empty base_url means it is derived later from the port.
struct Options {
  int port = kDefaultPort;
  std::string base_url;
  // Requests are logged unless --quiet turns this off.
  demo_forum::ServeOptions serving{.log_requests = true};
  bool dump_threads = false;
  std::optional<std::string> dump_search;  // the keyword, UTF-8
};

bool parse_options(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // An option that takes a value matches only when another argument follows; otherwise it falls
    // to the final else and parsing fails.
    const bool has_value = i + 1 < argc;
    if (arg == "--port" && has_value) {
      // The value must be a whole integer in 0..65535.
      const std::optional<int32_t> port = text::whole_text_to_integer(argv[++i]);
      if (!port || *port < 0 || *port > 65535) return false;
      options.port = *port;
    } else if (arg == "--base-url" && has_value) {
      options.base_url = argv[++i];
      // Trailing slashes are stripped because the pages add their own '/' after the base, as in
      // <base href="$base$/"> and listing_thread_url.
      while (!options.base_url.empty() && options.base_url.back() == '/') {
        options.base_url.pop_back();
      }
    } else if (arg == "--fixed-formhash") {
      options.serving.form_hash_check = FormHashCheck::kFixedToken;
    } else if (arg == "--no-search-interval") {
      options.serving.search_interval = std::chrono::seconds(0);
    } else if (arg == "--quiet") {
      options.serving.log_requests = false;
    } else if (arg == "--dump-threads") {
      options.dump_threads = true;
    } else if (arg == "--dump-search" && has_value) {
      options.dump_search = argv[++i];
    } else {
      return false;
    }
  }
  // Asking for both dumps at once is rejected like any other bad argument.
  return !(options.dump_threads && options.dump_search);
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!parse_options(argc, argv, options)) {
    std::fputs(kUsage, stderr);
    // Exit status 2 for a usage error; 1 is kept for a failed bind or a failed serve.
    return 2;
  }
  if (options.dump_threads || options.dump_search) {
    // A dump binds no port, so the default base URL uses the port as given, which may be 0.
    if (options.base_url.empty()) {
      options.base_url = "http://127.0.0.1:" + std::to_string(options.port);
    }
    const DemoSite site = build_demo_site(options.base_url);
    const std::string json = options.dump_threads
                                 ? listing_threads_json(site)
                                 : search_hits_json(site, gbk_from_utf8(*options.dump_search));
    std::fputs(json.c_str(), stdout);
    return 0;
  }
  DemoForumServer server;
  // A negative result means the bind failed; with --port 0 the port actually bound is used below
  // for the default base URL.
  const int port = server.bind_loopback(options.port);
  if (port < 0) {
    std::fprintf(stderr, "demo-forum: cannot listen on 127.0.0.1:%d\n", options.port);
    return 1;
  }
  if (options.base_url.empty()) options.base_url = "http://127.0.0.1:" + std::to_string(port);
  const DemoSite site = build_demo_site(options.base_url);
  std::fprintf(stderr, "demo-forum: listening on 127.0.0.1:%d, pages link to %s\n", port,
               options.base_url.c_str());
  // Blocks while serving; exit status 0 only if serve returns true.
  return server.serve(site, options.serving) ? 0 : 1;
}
