#pragma once

#include <openssl/ssl.h>

#include <sys/types.h>
#include <cstddef>
#include <string>

namespace test_support {

// One connection a test peer accepted, spoken plain or over TLS with the loopback certificate
// of test_certificates(). Over TLS, each send() goes out as one TLS record when it fits in one.
class PeerChannel {
 public:
  // Takes connection over; with secure, completes the server's TLS handshake first, and the
  // channel reads as ended when that fails.
  PeerChannel(int connection, bool secure);
  ~PeerChannel();
  PeerChannel(const PeerChannel&) = delete;
  PeerChannel& operator=(const PeerChannel&) = delete;

  int fd() const { return fd_; }
  // As recv() and send() on the socket: the count, 0 at the end, below 0 on a failure (errno
  // EAGAIN when a time-out of the socket ran out). Over TLS a send is all or nothing.
  ssize_t receive(char* buffer, size_t size);
  ssize_t send(const char* bytes, size_t size);
  bool send_all(const std::string& bytes);
  // Ends the TLS session with its close_notify alert; nothing on a plain channel. The TCP
  // connection stays open.
  void end_tls();

 private:
  int fd_;
  SSL* ssl_ = nullptr;
  bool failed_ = false;
};

}  // namespace test_support
