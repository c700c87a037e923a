#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "demo_forum/demo_site.h"

namespace demo_forum {

// How a posted search form's token is checked.
enum class FormHashCheck {
  // As the forum does it: a visitor without the session cookie "cz_2132_saltkey" is given one,
  // every page carries the session's own token in its forms, and a search posted with any other
  // token is refused with status 503.
  kSession,
  // Every page carries the fixed token d2f09c7e, and a search is taken with that token whatever
  // its cookies; for clients that post the form without reading a page first.
  kFixedToken,
};

// As the forum's stock settings have it: a session may start one new search every 10 seconds.
inline constexpr std::chrono::seconds kStockSearchInterval{10};

// How the server answers.
struct ServeOptions {
  bool log_requests = false;  // one line per request on stderr
  FormHashCheck form_hash_check = FormHashCheck::kSession;
  // The least time between two new searches of one session; zero lets every search through.
  std::chrono::seconds search_interval = kStockSearchInterval;
};

// The demo forum's HTTP server on 127.0.0.1. It answers every page as GBK with
// "Content-Type: text/html; charset=gbk":
//   GET  /forum-98-N.html[?rows=R]      listing page N (1..37), R rows for benchmarks
//   POST /search.php?searchsubmit=yes   the title-search form: 302 to the first result page,
//                                       or the message page for a search too soon after the last
//   GET  /search.php?mod=forum&searchid=ID&...&page=P   a result page, or the message page for a
//                                       search it no longer keeps
//   GET  /thread-T-1-N.html, /forum.php?mod=viewthread&tid=T   a thread
// and 404 with an error page to anything else. Like the forum, it gives a new visitor a session
// cookie and a last-visit cookie (an hour ago); the rows of threads replied to since the
// visitor's last visit are marked as having new replies. Connections are kept open for further
// requests, as a forum's web server does.
class DemoForumServer {
 public:
  // PEM files of a certificate and of its private key.
  struct TlsFiles {
    std::string certificate;
    std::string key;
  };
  // The TLS handshakes completed: full ones, and abbreviated ones that resumed a session.
  struct Handshakes {
    int full = 0;
    int resumed = 0;
  };

  // Serves HTTP.
  DemoForumServer();
  // Serves HTTPS with the certificate of tls.
  explicit DemoForumServer(const TlsFiles& tls);
  ~DemoForumServer();
  DemoForumServer(const DemoForumServer&) = delete;
  DemoForumServer& operator=(const DemoForumServer&) = delete;

  // Binds to 127.0.0.1:port, a free port when port is 0. The bound port; -1 when the port
  // cannot be bound.
  int bind_loopback(int port);

  // Answers requests with site's pages until stop(); site must outlive it. False when not bound
  // or when listening failed.
  bool serve(const DemoSite& site, const ServeOptions& options);

  // Makes serve() return; callable from any thread.
  void stop();
  bool is_running() const;
  Handshakes handshakes() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace demo_forum
