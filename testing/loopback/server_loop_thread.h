#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace test_support {

// Runs a loopback server's loop on a thread of its own: starts `serve` and returns once the
// server is running (or 5 s have passed), and on destruction stops the server and waits for the
// loop to end. Server is any server with is_running() and stop(): a cpp-httplib server or the
// demo forum's. Declare the holder after everything the loop uses, so that it goes first.
template <typename Server>
class ServerLoopThread {
 public:
  ServerLoopThread(Server& server, std::function<void()> serve)
      : server_(server), thread_(std::move(serve)) {
    for (int waited = 0; waited < 5000 && !server_.is_running(); ++waited) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  ~ServerLoopThread() {
    server_.stop();
    thread_.join();
  }
  ServerLoopThread(const ServerLoopThread&) = delete;
  ServerLoopThread& operator=(const ServerLoopThread&) = delete;

 private:
  Server& server_;
  std::thread thread_;
};

}  // namespace test_support
