/*
 * Relays each accepted loopback connection to the target port after a delay. An accepting thread
 * starts one relay thread per connection; each relay opens its own connection to the target and
 * runs a reader and a writer for each direction, joined by a DelayLine of timed pieces. The
 * destructor shuts sockets down so blocked accept and recv calls return, then joins every thread.
 */
#include "bench/delay_relay.h"

#include "testing/loopback/loopback_fixtures.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

using test_support::listening_loopback_socket;
using test_support::port_of;

namespace {

// Pieces go on as soon as they are due, never held back to be joined with later ones.
void send_at_once(int fd) {
  const int on = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

}  // namespace

DelayRelay::DelayRelay(int target_port, std::chrono::milliseconds one_way)
    : target_port_(target_port),
      one_way_(one_way),
      listener_(listening_loopback_socket()),
      port_(port_of(listener_)) {
  accepting_ = std::thread([this] {
    // The loop ends when accept fails, which the destructor causes by shutting the listener down.
    for (int client; (client = accept(listener_, nullptr, nullptr)) >= 0;) {
      std::lock_guard lock(mutex_);
      ++connections_;
      // The socket is recorded under the mutex with its thread, so the destructor's shutdown
      // cannot miss it.
      open_.push_back(client);
      relays_.emplace_back([this, client] { relay(client); });
    }
  });
}

DelayRelay::~DelayRelay() {
  shutdown(listener_, SHUT_RDWR);
  accepting_.join();
  {
    std::lock_guard lock(mutex_);
    // Shutting these sockets down makes each reader's recv return, its line ends, and its writer
    // empties the line and stops, so the joins below return.
    for (int fd : open_) shutdown(fd, SHUT_RDWR);
  }
  for (std::thread& relay : relays_) relay.join();
  ::close(listener_);
}

int DelayRelay::connections() const {
  std::lock_guard lock(mutex_);
  return connections_;
}

void DelayRelay::relay(int client) {
  const int server = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(target_port_));
  if (server >= 0 &&
      connect(server, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
    {
      std::lock_guard lock(mutex_);
      open_.push_back(server);
    }
    send_at_once(client);
    send_at_once(server);
    DelayLine upstream, downstream;
    std::thread threads[] = {
        std::thread([&] { read_into(client, upstream, 3 * one_way_); }),
        std::thread([&] { write_from(upstream, server); }),
        std::thread([&] { read_into(server, downstream, one_way_); }),
        std::thread([&] { write_from(downstream, client); }),
    };
    for (std::thread& thread : threads) thread.join();
  }
  std::lock_guard lock(mutex_);
  for (int fd : {client, server}) {
    if (fd < 0) continue;
    open_.erase(std::remove(open_.begin(), open_.end(), fd), open_.end());
    ::close(fd);
  }
}

void DelayRelay::read_into(int from, DelayLine& line, std::chrono::milliseconds first_delay) {
  char buffer[1 << 16];
  std::chrono::milliseconds delay = first_delay;
  // Each piece is due a fixed delay after it arrived, so pieces keep their spacing; reading stops
  // on end of stream or an error.
  for (ssize_t count; (count = recv(from, buffer, sizeof buffer, 0)) > 0; delay = one_way_) {
    std::lock_guard lock(line.mutex);
    line.pieces.emplace_back(std::chrono::steady_clock::now() + delay,
                             std::string(buffer, static_cast<size_t>(count)));
    line.changed.notify_all();
  }
  std::lock_guard lock(line.mutex);
  line.ended = true;
  line.changed.notify_all();
}

void DelayRelay::write_from(DelayLine& line, int to) {
  bool open = true;
  for (;;) {
    std::unique_lock lock(line.mutex);
    line.changed.wait(lock, [&] { return !line.pieces.empty() || line.ended; });
    // Leaves only once the reader has ended and every piece has been taken.
    if (line.pieces.empty()) break;
    auto [due, piece] = std::move(line.pieces.front());
    line.pieces.pop_front();
    lock.unlock();
    std::this_thread::sleep_until(due);
    // After a failed send the writer keeps emptying the line, without sending, until the reader
    // ends.
    for (size_t sent = 0; open && sent < piece.size();) {
      const ssize_t count = send(to, piece.data() + sent, piece.size() - sent, MSG_NOSIGNAL);
      open = count > 0;
      sent += open ? static_cast<size_t>(count) : 0;
    }
  }
  // The end reaches the other side as late as the bytes before it.
  shutdown(to, SHUT_WR);
}
