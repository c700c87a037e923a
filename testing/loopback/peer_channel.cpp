/*
 * Wraps one accepted socket for the test peers, passing bytes through as they are or through an
 * OpenSSL server session. Secure channels share one SSL_CTX, loaded once with the loopback
 * certificate and key, and each gets its own SSL on its descriptor. After a failed handshake every
 * receive reads as the end and every send fails.
 */
#include "testing/loopback/peer_channel.h"

#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <stdexcept>

#include "testing/loopback/loopback_fixtures.h"

namespace test_support {

namespace {

SSL_CTX* server_context() {
  // If loading throws, the static stays unset and the next call tries again.
  static SSL_CTX* const context = [] {
    // OpenSSL writes without MSG_NOSIGNAL: a client that hung up must not end the test.
    signal(SIGPIPE, SIG_IGN);
    SSL_CTX* made = SSL_CTX_new(TLS_server_method());
    const TestCertificates& certificates = test_certificates();
    if (!made ||
        SSL_CTX_use_certificate_file(made, certificates.loopback.c_str(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_use_PrivateKey_file(made, certificates.loopback_key.c_str(), SSL_FILETYPE_PEM) !=
            1) {
      throw std::runtime_error("cannot load the loopback certificate");
    }
    return made;
  }();
  return context;
}

}  // namespace

PeerChannel::PeerChannel(int connection, bool secure) : fd_(connection) {
  if (!secure) return;
  ssl_ = SSL_new(server_context());
  SSL_set_fd(ssl_, fd_);
  // SSL_accept blocks until the handshake ends, bounded by any receive time-out already set on the
  // socket.
  failed_ = SSL_accept(ssl_) != 1;
}

PeerChannel::~PeerChannel() {
  // SSL_free does nothing on a plain channel, whose ssl_ is null; the channel owns and closes the
  // descriptor.
  SSL_free(ssl_);
  ::close(fd_);
}

ssize_t PeerChannel::receive(char* buffer, size_t size) {
  if (failed_) return 0;
  if (!ssl_) return recv(fd_, buffer, size, 0);
  const int count = SSL_read(ssl_, buffer, static_cast<int>(size));
  // A client's close_notify (SSL_ERROR_ZERO_RETURN) reads as 0, like the end of a plain stream;
  // every other failure gives -1.
  return count > 0 ? count : SSL_get_error(ssl_, count) == SSL_ERROR_ZERO_RETURN ? 0 : -1;
}

ssize_t PeerChannel::send(const char* bytes, size_t size) {
  if (failed_) return -1;
  if (!ssl_) return ::send(fd_, bytes, size, MSG_NOSIGNAL);
  const int count = SSL_write(ssl_, bytes, static_cast<int>(size));
  return count > 0 ? count : -1;
}

bool PeerChannel::send_all(const std::string& bytes) {
  // Repeats after partial plain sends until every byte is out; false at the first send that fails.
  for (size_t sent = 0; sent < bytes.size();) {
    const ssize_t count = send(bytes.data() + sent, bytes.size() - sent);
    if (count <= 0) return false;
    sent += static_cast<size_t>(count);
  }
  return true;
}

void PeerChannel::end_tls() {
  if (ssl_ && !failed_) SSL_shutdown(ssl_);
}

}  // namespace test_support
