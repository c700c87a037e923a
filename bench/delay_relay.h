#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A TCP relay on 127.0.0.1 that makes a loopback server look far away: every byte waits
// `one_way` before it is passed on, in each direction, so a request and its answer take a
// round trip of twice that. A new connection's first bytes wait one round trip more, the
// TCP handshake that a real link makes a client wait for before it can send. Each accepted
// connection is relayed over a connection of its own to the target port.
class DelayRelay {
 public:
  DelayRelay(int target_port, std::chrono::milliseconds one_way);
  ~DelayRelay();
  DelayRelay(const DelayRelay&) = delete;
  DelayRelay& operator=(const DelayRelay&) = delete;

  int port() const { return port_; }
  // The connections accepted so far.
  int connections() const;

 private:
  // The bytes read from one end, each piece with the time it may go on to the other end.
  struct DelayLine {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::pair<std::chrono::steady_clock::time_point, std::string>> pieces;
    bool ended = false;
  };

  void relay(int client);
  void read_into(int from, DelayLine& line, std::chrono::milliseconds first_delay);
  static void write_from(DelayLine& line, int to);

  const int target_port_;
  const std::chrono::milliseconds one_way_;
  int listener_;
  int port_;
  mutable std::mutex mutex_;
  int connections_ = 0;
  std::vector<int> open_;
  std::vector<std::thread> relays_;
  std::thread accepting_;
};
