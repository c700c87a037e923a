/*
 * Runs the keep-alive test server. An accepting thread gives each connection a server thread of
 * its own, which reads requests one after another off a PeerChannel, records each as an Exchange
 * and answers it. A connection ends when the client hangs up, a receive fails or times out, or a
 * request is dropped. The socket list, counters, exchanges and drop flag all sit under mutex_. A
 * server thread signals closed_ after removing its socket from open_, which close_connections()
 * waits for. The destructor stops accepting first, then closes the connections, then joins the
 * servers.
 */
#include "testing/loopback/keep_alive_peer.h"

#include "testing/loopback/loopback_fixtures.h"
#include "testing/loopback/peer_channel.h"

#include <strings.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <utility>

namespace test_support {

namespace {

// The declared body length of a request head; 0 when it declares none.
size_t content_length(const std::string& head) {
  // The name is matched with its leading CRLF, so neither the request line nor a name that only
  // ends in content-length can match, and strncasecmp ignores case. stoul skips the space after
  // the colon and stops at the CR, e.g. "\r\nContent-Length: 12\r\n" gives 12.
  constexpr char kName[] = "\r\ncontent-length:";
  for (size_t at = 0; at + sizeof kName - 1 < head.size(); ++at) {
    if (strncasecmp(head.data() + at, kName, sizeof kName - 1) == 0) {
      return std::stoul(head.substr(at + sizeof kName - 1));
    }
  }
  return 0;
}

}  // namespace

KeepAlivePeer::KeepAlivePeer() : KeepAlivePeer({}, false) {}

KeepAlivePeer::KeepAlivePeer(Leftover leftover, bool secure)
    : leftover_(std::move(leftover)),
      secure_(secure),
      listener_(listening_loopback_socket()),
      port_(port_of(listener_)) {
  // accept() fails once the destructor shuts the listener down, which ends this loop. The lock is
  // held while the server thread is created, so serve()'s removal of the socket from open_ cannot
  // come before its insertion. Connections are numbered from 1 in accept order.
  accepting_ = std::thread([this] {
    for (int connection; (connection = accept(listener_, nullptr, nullptr)) >= 0;) {
      std::lock_guard lock(mutex_);
      open_.push_back(connection);
      servers_.emplace_back(
          [this, connection, number = ++connections_] { serve(connection, number); });
    }
  });
}

// servers_ is grown only by the accepting thread, so that thread is joined before servers_ is
// walked. close_connections() makes every server's next receive end, so the joins below return.
KeepAlivePeer::~KeepAlivePeer() {
  shutdown(listener_, SHUT_RDWR);
  accepting_.join();
  close_connections();
  for (std::thread& server : servers_) server.join();
  ::close(listener_);
}

std::string KeepAlivePeer::url(const std::string& path) const {
  return (secure_ ? "https" : "http") + std::string("://127.0.0.1:") + std::to_string(port_) + path;
}

int KeepAlivePeer::connections() const {
  std::lock_guard lock(mutex_);
  return connections_;
}

std::vector<KeepAlivePeer::Exchange> KeepAlivePeer::exchanges() const {
  std::lock_guard lock(mutex_);
  return exchanges_;
}

// shutdown() rather than close(): the server thread still owns the descriptor, and its pending
// receive returns with no data, which ends its loop. With no open connection the wait returns at
// once.
void KeepAlivePeer::close_connections() {
  std::unique_lock lock(mutex_);
  for (int connection : open_) shutdown(connection, SHUT_RDWR);
  closed_.wait(lock, [this] { return open_.empty(); });
}

// serve() reads and clears the flag in one step under the lock, so only the next request recorded,
// on any connection, is dropped.
void KeepAlivePeer::drop_next_request() {
  std::lock_guard lock(mutex_);
  dropping_ = true;
}

void KeepAlivePeer::serve(int connection, int number) {
  // A client that never finishes its request cannot hold the peer for long.
  const timeval receive_timeout{5, 0};
  setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &receive_timeout, sizeof receive_timeout);
  auto channel = std::make_unique<PeerChannel>(connection, secure_);
  std::string received;
  char buffer[4096];
  // Reads until a whole request is buffered: the head through its blank line plus the declared
  // body. A head ending at index 40 with Content-Length: 5 needs 40 + 4 + 5 = 49 bytes. Bytes
  // beyond that stay in received for the next round.
  for (bool open = true; open;) {
    size_t head_end;
    while ((head_end = received.find("\r\n\r\n")) == std::string::npos ||
           received.size() < head_end + 4 + content_length(received.substr(0, head_end))) {
      const ssize_t count = channel->receive(buffer, sizeof buffer);
      if (count <= 0) break;
      received.append(buffer, static_cast<size_t>(count));
    }
    // The client hung up, failed or timed out before a full head, or below before the full body:
    // the connection ends unanswered.
    if (head_end == std::string::npos) break;
    const size_t end = head_end + 4 + content_length(received.substr(0, head_end));
    if (received.size() < end) break;
    Exchange exchange{number, received.substr(0, received.find("\r\n")),
                      received.substr(head_end + 4, end - head_end - 4), true};
    received.erase(0, end);
    std::string response;
    {
      std::lock_guard lock(mutex_);
      // A dropped request is still recorded, with answered false.
      exchange.answered = !std::exchange(dropping_, false);
      exchanges_.push_back(exchange);
      // The count spans all connections and includes dropped requests, so the third request taken
      // in gets "answer 3".
      const std::string body = "answer " + std::to_string(exchanges_.size());
      response = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
                 "\r\nContent-Type: text/plain\r\n\r\n" + body;
    }
    if (leftover_.delay == std::chrono::milliseconds{}) response += leftover_.bytes;
    // A dropped request or a failed send ends the loop.
    open = exchange.answered && channel->send_all(response);
    if (open && leftover_.delay > std::chrono::milliseconds{}) {
      std::this_thread::sleep_for(leftover_.delay);
      open = channel->send_all(leftover_.bytes);
    }
  }
  // The channel is destroyed and its socket closed before waiters wake, so close_connections()
  // returns only after the descriptor is gone.
  std::lock_guard lock(mutex_);
  open_.erase(std::find(open_.begin(), open_.end(), connection));
  channel.reset();
  closed_.notify_all();
}

}  // namespace test_support
