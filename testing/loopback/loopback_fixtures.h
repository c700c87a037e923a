#pragma once

#include <httplib.h>
#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "testing/loopback/server_loop_thread.h"

namespace test_support {

// Test fixtures: real servers, a real proxy and certificates, all on 127.0.0.1 and in temporary
// folders that go away with them.

// A test's cpp-httplib server (plain or TLS) bound to a free port of 127.0.0.1 and answering
// from a ServerLoopThread until destroyed; the test keeps the server and its handlers.
class LoopbackHttpServer {
 public:
  explicit LoopbackHttpServer(httplib::Server& server);
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  int port() const { return port_; }
  // "scheme://127.0.0.1:port" followed by path.
  std::string url(const std::string& path, const std::string& scheme = "http") const;

 private:
  int port_;
  ServerLoopThread<httplib::Server> serving_;
};

// Makes server answer a GET of path with body, declared in full but sent in pieces with a pause
// before each: a slow forum whose page takes about pieces * pause to arrive.
void serve_in_pieces(httplib::Server& server, const std::string& path, std::string body,
                     size_t pieces, std::chrono::milliseconds pause);

// The requests a server's handlers have seen, safe to read from the test's thread.
class RequestLog {
 public:
  struct Entry {
    std::string method;
    std::string path;
    httplib::Headers headers;  // without the REMOTE_/LOCAL_ entries httplib adds
    std::string body;
  };
  void add(const httplib::Request& request);
  std::vector<Entry> entries() const;
  void clear();

 private:
  mutable std::mutex mutex_;
  std::vector<Entry> entries_;
};

// A peer that accepts one connection, takes in the request's head and request_body_size further
// bytes as they come over the wire, answers with response verbatim and closes. For what a
// higher-level server hides: the exact request bytes, a body on a HEAD, a hand-made head.
class RawHttpPeer {
 public:
  RawHttpPeer(std::string response, size_t request_body_size = 0);
  ~RawHttpPeer();
  RawHttpPeer(const RawHttpPeer&) = delete;
  RawHttpPeer& operator=(const RawHttpPeer&) = delete;

  int port() const { return port_; }
  // The bytes received, once the exchange is over.
  std::string request();

 private:
  int listener_;
  int port_;
  std::string request_;
  std::thread thread_;
};

// A temporary folder, removed with everything in it.
class TemporaryFolder {
 public:
  TemporaryFolder();
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// PEM files made with the openssl command line once per test process: a certificate authority,
// a certificate it signed for 127.0.0.1, one it signed for another host name, and a self-signed
// one for 127.0.0.1; each *_key is the private key of its certificate.
struct TestCertificates {
  std::string authority;
  std::string loopback, loopback_key;
  std::string other_host, other_host_key;
  std::string self_signed, self_signed_key;
};
const TestCertificates& test_certificates();

// tinyproxy in the foreground on a free port, with its own configuration and log.
class TinyProxy {
 public:
  TinyProxy();
  ~TinyProxy();
  TinyProxy(const TinyProxy&) = delete;
  TinyProxy& operator=(const TinyProxy&) = delete;

  int port() const { return port_; }
  std::string log() const;

 private:
  TemporaryFolder folder_;
  int port_;
  pid_t pid_;
};

// A port on 127.0.0.1 that nothing listens on.
int unused_port();

// A socket listening on a free port of 127.0.0.1, for the servers of tests; throws when there
// is none. port_of() tells its port.
int listening_loopback_socket(int backlog = 16);
int port_of(int fd);

}  // namespace test_support
