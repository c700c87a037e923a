/*
 * Runs a loopback peer on one thread that accepts connections one after another, speaking TLS when
 * secure_ is set. On each connection it reads the request head, sends the fixed response, then
 * ends as after_ says: close, close without a TLS end, reset, hold open, or keep sending the
 * repeated bytes. The destructor sets stopping_ and notifies, which ends holds and repeats, then
 * shuts the listener down so accept fails and the thread exits before the join. Connections are
 * served in turn, so a held one keeps later clients waiting in the backlog.
 */
#include "testing/loopback/faulty_peer.h"

#include "testing/loopback/loopback_fixtures.h"

#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>

namespace test_support {

namespace {

// A peer that keeps sending gives up after this much or this long, should a client never hang
// up, so that a client without its bounds fails a test instead of hanging it.
constexpr size_t kMostRepeatedBytes = size_t{1} << 30;
constexpr std::chrono::seconds kLongestRepetition{10};

// Reads until the blank line that ends the head, or until a receive fails, times out or meets the
// client's close. Any body is left unread, and what was read is discarded.
void read_request_head(PeerChannel& channel) {
  std::string received;
  char buffer[4096];
  while (received.find("\r\n\r\n") == std::string::npos) {
    const ssize_t count = channel.receive(buffer, sizeof buffer);
    if (count <= 0) return;
    received.append(buffer, static_cast<size_t>(count));
  }
}

}  // namespace

FaultyPeer::FaultyPeer(std::string response, After after, std::string repeated,
                       std::chrono::milliseconds pause, bool secure)
    : response_(std::move(response)),
      after_(after),
      repeated_(std::move(repeated)),
      pause_(pause),
      secure_(secure),
      listener_(listening_loopback_socket()),
      port_(port_of(listener_)) {
  thread_ = std::thread([this] {
    // accept returns a negative value once the destructor shuts the listener down, which ends the
    // loop.
    for (int connection; (connection = accept(listener_, nullptr, nullptr)) >= 0;) {
      ++connections_;
      serve(connection);
    }
  });
}

FaultyPeer::~FaultyPeer() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  stopping_changed_.notify_all();
  // Shutting the listener down wakes the blocked accept while the descriptor stays open for the
  // thread; it is closed only after the join.
  shutdown(listener_, SHUT_RDWR);
  thread_.join();
  ::close(listener_);
}

std::string FaultyPeer::url(const std::string& path) const {
  return (secure_ ? "https" : "http") + std::string("://127.0.0.1:") + std::to_string(port_) + path;
}

// On a send timeout (EAGAIN or EWOULDBLOCK), retries unless the peer is stopping; any other
// failure or a zero count ends sending. bytes_sent_ sums over all connections.
bool FaultyPeer::send_all(PeerChannel& channel, const std::string& bytes) {
  for (size_t sent = 0; sent < bytes.size();) {
    const ssize_t count = channel.send(bytes.data() + sent, bytes.size() - sent);
    if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      std::lock_guard lock(mutex_);
      if (stopping_) return false;
      continue;
    }
    if (count <= 0) return false;
    sent += static_cast<size_t>(count);
    bytes_sent_ += static_cast<size_t>(count);
  }
  return true;
}

void FaultyPeer::serve(int connection) {
  // Sends give up now and then so that a peer being destroyed never waits on a full window,
  // and a client that never sends its request cannot hold the peer either.
  const timeval send_timeout{0, 100'000};
  const timeval receive_timeout{5, 0};
  setsockopt(connection, SOL_SOCKET, SO_SNDTIMEO, &send_timeout, sizeof send_timeout);
  setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &receive_timeout, sizeof receive_timeout);
  PeerChannel channel(connection, secure_);
  read_request_head(channel);
  // open records whether the whole response went out; if it did not, kRepeat sends nothing more.
  bool open = send_all(channel, response_);
  switch (after_) {
    case After::kClose:
      // Ends TLS cleanly before the half-close, unlike kCloseWithoutTlsEnd.
      channel.end_tls();
      shutdown(connection, SHUT_WR);
      break;
    case After::kCloseWithoutTlsEnd:
      shutdown(connection, SHUT_WR);
      break;
    case After::kReset: {
      // SO_LINGER on with a zero timeout turns the connection's eventual close into an abortive
      // reset.
      const linger abortive{1, 0};
      setsockopt(connection, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
      break;
    }
    case After::kHold: {
      std::unique_lock lock(mutex_);
      // Keeps the connection open, and the accept loop blocked, until the destructor runs.
      stopping_changed_.wait(lock, [this] { return stopping_; });
      break;
    }
    case After::kRepeat: {
      const auto end = std::chrono::steady_clock::now() + kLongestRepetition;
      // Stops when a send fails, the bytes sent reach 1 GiB, ten seconds pass, or the peer is
      // stopping.
      while (open && bytes_sent_ < kMostRepeatedBytes && std::chrono::steady_clock::now() < end) {
        std::unique_lock lock(mutex_);
        // The wait of pause_ between sends also serves as the check for stopping.
        if (stopping_changed_.wait_for(lock, pause_, [this] { return stopping_; })) break;
        lock.unlock();
        open = send_all(channel, repeated_);
      }
      break;
    }
  }
}

}  // namespace test_support
