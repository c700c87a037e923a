#include "testing/loopback/loopback_fixtures.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace test_support {

using namespace std::chrono_literals;

namespace {

// Port and address go in network byte order; port 0 asks bind() for any free port.
sockaddr_in loopback_address(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  return address;
}

int loopback_socket(int port) {
  // SOCK_CLOEXEC keeps the descriptor from staying open in processes started by system() or
  // posix_spawnp().
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address = loopback_address(port);
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    throw std::runtime_error("cannot bind a loopback socket");
  }
  return fd;
}

// Connects once: true when something listens on port at this moment.
bool accepts_connections(int port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address = loopback_address(port);
  bool connected = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return connected;
}

// A command that ran but exited with a nonzero status counts as failed, like one the shell could
// not start.
void run(const std::string& command) {
  if (std::system(command.c_str()) != 0) throw std::runtime_error("failed: " + command);
}

}  // namespace

int listening_loopback_socket(int backlog) {
  const int fd = loopback_socket(0);
  if (listen(fd, backlog) != 0) throw std::runtime_error("cannot listen on a loopback socket");
  return fd;
}

int port_of(int fd) {
  sockaddr_in address{};
  socklen_t size = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  return ntohs(address.sin_port);
}

// port_ is declared before serving_, so the port is bound before the loop thread starts;
// ServerLoopThread then waits until the server runs.
LoopbackHttpServer::LoopbackHttpServer(httplib::Server& server)
    : port_(server.bind_to_any_port("127.0.0.1")),
      serving_(server, [&server] { server.listen_after_bind(); }) {}

std::string LoopbackHttpServer::url(const std::string& path, const std::string& scheme) const {
  return scheme + "://127.0.0.1:" + std::to_string(port_) + path;
}

void serve_in_pieces(httplib::Server& server, const std::string& path, std::string body,
                     size_t pieces, std::chrono::milliseconds pause) {
  server.Get(path, [body = std::move(body), pieces, pause](const httplib::Request&,
                                                           httplib::Response& response) {
    // pieces must be above 0. The piece size is rounded up: 10 bytes in 3 pieces gives 4, sent as
    // 4, 4 and 2.
    const size_t piece = (body.size() + pieces - 1) / pieces;
    response.set_content_provider(
        body.size(), "text/html",
        [&body, piece, pause](size_t offset, size_t, httplib::DataSink& sink) {
          std::this_thread::sleep_for(pause);
          return sink.write(body.data() + offset, std::min(piece, body.size() - offset));
        });
  });
}

void RequestLog::add(const httplib::Request& request) {
  // The entry is built outside the lock; only the append is guarded.
  Entry entry{request.method, request.path, {}, request.body};
  for (const auto& [name, value] : request.headers) {
    if (!name.starts_with("REMOTE_") && !name.starts_with("LOCAL_")) {
      entry.headers.emplace(name, value);
    }
  }
  std::lock_guard lock(mutex_);
  entries_.push_back(std::move(entry));
}

void RequestLog::clear() {
  std::lock_guard lock(mutex_);
  entries_.clear();
}

// A copy, so the caller reads it without holding the lock.
std::vector<RequestLog::Entry> RequestLog::entries() const {
  std::lock_guard lock(mutex_);
  return entries_;
}

RawHttpPeer::RawHttpPeer(std::string response, size_t request_body_size)
    : listener_(listening_loopback_socket(1)), port_(port_of(listener_)) {
  thread_ = std::thread([this, response = std::move(response), request_body_size] {
    int peer = accept(listener_, nullptr, nullptr);
    if (peer < 0) return;
    char buffer[4096];
    size_t head_end = std::string::npos;
    // head_end is found again after each read; with the blank line at index 100 and
    // request_body_size 20, the loop waits for 124 bytes or the client's end.
    while (head_end == std::string::npos || request_.size() < head_end + 4 + request_body_size) {
      ssize_t count = recv(peer, buffer, sizeof buffer, 0);
      if (count <= 0) break;
      request_.append(buffer, static_cast<size_t>(count));
      head_end = request_.find("\r\n\r\n");
    }
    // The response goes out in one attempt, then the write side is half-closed so the client sees
    // where the response ends. MSG_NOSIGNAL turns a hung-up client into a failed send instead of
    // SIGPIPE.
    send(peer, response.data(), response.size(), MSG_NOSIGNAL);
    shutdown(peer, SHUT_WR);
    // A client that keeps its connections open would not hang up until its next request; what
    // it sent beyond the expected bytes is read first, so that closing does not reset the
    // connection under the response.
    while (recv(peer, buffer, sizeof buffer, MSG_DONTWAIT) > 0) {
    }
    ::close(peer);
  });
}

RawHttpPeer::~RawHttpPeer() {
  // The shutdown wakes an accept() still waiting, so the join returns even when no client ever
  // connected.
  shutdown(listener_, SHUT_RDWR);
  if (thread_.joinable()) thread_.join();
  ::close(listener_);
}

// Joining first means request_ is read only after the thread stopped writing it; before any client
// connects this blocks until one does.
std::string RawHttpPeer::request() {
  if (thread_.joinable()) thread_.join();
  return request_;
}

TemporaryFolder::TemporaryFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "web-test-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in place and creates the folder.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
  path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
  // The error_code overload keeps the destructor from throwing.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

const TestCertificates& test_certificates() {
  // Both statics are made once, on the first call. folder is declared first, so it is destroyed
  // after certificates at exit.
  static const TemporaryFolder folder;
  static const TestCertificates certificates = [] {
    const std::string d = folder.path() + "/";
    // EC P-256 keys, written unencrypted (-nodes).
    const std::string key = " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
    const std::string quiet = " 2>/dev/null";
    // Makes a key and a signing request for CN=name, writes its subjectAltName into an extension
    // file and has the authority sign it, so ca.pem and ca.key must exist before the first call.
    auto signed_by_authority = [&](const std::string& name, const std::string& alt_name) {
      run("openssl req" + key + " -keyout " + d + name + ".key -out " + d + name +
          ".csr -subj /CN=" + name + quiet);
      run("printf 'subjectAltName=" + alt_name + "\\n' > " + d + name + ".ext");
      run("openssl x509 -req -days 2 -in " + d + name + ".csr -CA " + d + "ca.pem -CAkey " + d +
          "ca.key -CAcreateserial -extfile " + d + name + ".ext -out " + d + name + ".pem" + quiet);
    };
    run("openssl req -x509 -days 2" + key + " -keyout " + d + "ca.key -out " + d +
        "ca.pem -subj /CN=Loopback-Test-Authority" + quiet);
    signed_by_authority("loopback", "IP:127.0.0.1");
    signed_by_authority("other", "DNS:other.example");
    run("openssl req -x509 -days 2" + key + " -keyout " + d + "self.key -out " + d +
        "self.pem -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1" + quiet);
    // Paths in the order of TestCertificates' fields.
    return TestCertificates{d + "ca.pem",    d + "loopback.pem", d + "loopback.key",
                            d + "other.pem", d + "other.key",    d + "self.pem",
                            d + "self.key"};
  }();
  return certificates;
}

TinyProxy::TinyProxy() : port_(unused_port()) {
  const std::string config = folder_.path() + "/tinyproxy.conf";
  std::ofstream(config) << "Port " << port_ << "\nListen 127.0.0.1\nTimeout 30\nMaxClients 8\n"
                        << "LogLevel Info\nLogFile \"" << folder_.path() << "/tinyproxy.log\"\n";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Its stdout and stderr go to /dev/null.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  // -d keeps tinyproxy in the foreground, so pid_ is the proxy itself and the destructor's signal
  // reaches it.
  const char* argv[] = {"tinyproxy", "-d", "-c", config.c_str(), nullptr};
  int spawned =
      posix_spawnp(&pid_, "tinyproxy", &actions, nullptr, const_cast<char* const*>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) throw std::runtime_error("cannot start tinyproxy");
  // Polls every 10 ms and throws once more than 5 s have passed.
  for (auto waited = 0ms; !accepts_connections(port_); waited += 10ms) {
    if (waited > 5s) throw std::runtime_error("tinyproxy does not listen");
    std::this_thread::sleep_for(10ms);
  }
}

TinyProxy::~TinyProxy() {
  kill(pid_, SIGTERM);
  // Waits for the proxy to exit and reaps it.
  waitpid(pid_, nullptr, 0);
}

std::string TinyProxy::log() const {
  std::ostringstream text;
  // The whole log as text; empty when the file does not exist.
  text << std::ifstream(folder_.path() + "/tinyproxy.log").rdbuf();
  return text.str();
}

int unused_port() {
  // Binding port 0 and closing again yields a port that was free a moment ago.
  int fd = loopback_socket(0);
  int port = port_of(fd);
  ::close(fd);
  return port;
}

}  // namespace test_support
