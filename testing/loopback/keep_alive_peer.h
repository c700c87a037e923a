#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace test_support {

// A test server on 127.0.0.1 that keeps its connections open, as a forum does, and counts
// them: it answers every request on a connection with 200 and a short body, until the client
// hangs up or the test closes the connection, the way a server ends a connection that has been
// idle too long. A secure peer speaks TLS with the loopback certificate of test_certificates().
class KeepAlivePeer {
 public:
  // What the peer sends on a connection after each answer, unasked: nothing by default.
  struct Leftover {
    std::string bytes;
    // 0: in the same write as the answer (over TLS, in the same record).
    std::chrono::milliseconds delay{};
  };
  // One request as the peer took it in.
  struct Exchange {
    int connection;  // 1 for the first connection accepted, and so on
    std::string request_line;
    std::string body;
    bool answered;
  };

  KeepAlivePeer();
  KeepAlivePeer(Leftover leftover, bool secure);
  ~KeepAlivePeer();
  KeepAlivePeer(const KeepAlivePeer&) = delete;
  KeepAlivePeer& operator=(const KeepAlivePeer&) = delete;

  // "http://127.0.0.1:port" (https for a secure peer) followed by path.
  std::string url(const std::string& path) const;
  int connections() const;
  std::vector<Exchange> exchanges() const;

  // Ends every open connection with an orderly close, and returns once they are closed.
  void close_connections();
  // The next request that arrives on an open connection is taken in and its connection closed
  // without an answer: a request that crossed the server's close on the wire.
  void drop_next_request();

 private:
  void serve(int connection, int number);

  const Leftover leftover_;
  const bool secure_;
  int listener_;
  int port_;
  mutable std::mutex mutex_;
  std::condition_variable closed_;
  int connections_ = 0;
  bool dropping_ = false;
  std::vector<int> open_;
  std::vector<Exchange> exchanges_;
  std::vector<std::thread> servers_;
  std::thread accepting_;
};

}  // namespace test_support
