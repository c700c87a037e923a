#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>

#include "testing/loopback/peer_channel.h"

namespace test_support {

// A test server on 127.0.0.1 that misbehaves as a hostile or broken server can: it accepts
// connections one after another until destroyed, takes in each request's head, sends
// `response` and then does what `after` says. A secure peer speaks TLS with the loopback
// certificate of test_certificates().
class FaultyPeer {
 public:
  enum class After {
    kClose,               // an orderly end of the connection (over TLS with its close_notify alert)
    kCloseWithoutTlsEnd,  // the TCP connection ends, the TLS session is never ended
    kReset,               // a reset (RST), as from a crashed server or a dropped route
    kHold,                // nothing more, the connection left open until the peer is destroyed
    kRepeat,              // `repeated` again and again, `pause` apart, until the client hangs up
  };

  FaultyPeer(std::string response, After after, std::string repeated = {},
             std::chrono::milliseconds pause = {}, bool secure = false);
  ~FaultyPeer();
  FaultyPeer(const FaultyPeer&) = delete;
  FaultyPeer& operator=(const FaultyPeer&) = delete;

  int port() const { return port_; }
  // "http://127.0.0.1:port" (https for a secure peer) followed by path.
  std::string url(const std::string& path) const;
  // The connections accepted and the bytes sent on them so far.
  int connections() const { return connections_; }
  size_t bytes_sent() const { return bytes_sent_; }

 private:
  void serve(int connection);

  bool send_all(PeerChannel& channel, const std::string& bytes);

  const std::string response_;
  const After after_;
  const std::string repeated_;
  const std::chrono::milliseconds pause_;
  const bool secure_;
  int listener_;
  int port_;
  std::atomic<int> connections_{0};
  std::atomic<size_t> bytes_sent_{0};
  std::mutex mutex_;
  std::condition_variable stopping_changed_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace test_support
