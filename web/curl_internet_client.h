#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "web/internet_client.h"

namespace web {

struct CurlClientSettings {
  std::chrono::seconds connect_timeout{60};
  // A transfer that receives no byte for this long is abandoned.
  std::chrono::seconds stall_timeout{30};
  // A transfer still running after this long is abandoned: a server that drips a byte now and
  // then never stalls, yet would hold the window for ever.
  std::chrono::seconds transfer_timeout{120};
  // A response whose body grows beyond this many bytes is abandoned and reads as empty, so a
  // hostile server cannot fill the memory.
  size_t body_cap = size_t{32} << 20;
  // A PEM file of the certificate authorities to trust instead of the system's; empty: the
  // system's. Tests trust their own authority this way.
  std::string ca_file{};
};

// InternetClient over libcurl. Each request is one complete transfer, made in send(); the body
// is then handed out by read() and the final response's head by query_raw_headers(). While a
// transfer is under way, send() calls the waiting routine at least every kWaitingSlice.
// Redirections are followed up to kMaxRedirects hops. Requests without kFlagNoCookies share
// this client's in-memory cookie store, so the program keeps one client for its whole run.
// Proxy settings come only from open(), never from the environment.
//
// All requests share the client's open connections, name lookups and TLS sessions: a server
// that keeps connections open and sends exactly its answers sees one connection and one full
// TLS handshake for a run of requests. An answer belongs to the request that asked for it:
// before each request the kept connections are looked at, and when one holds a byte that no
// request asked for (a second answer, a stray CR LF, a TLS record sent later) or the server's
// end, they are all closed and the request opens a new one. A request is sent once, with one
// exception: a GET or a HEAD that went out on a kept connection and got not a byte back is
// sent again on a new one, as the server closed the connection as it arrived. A request with a
// body, a POST above all, is never sent again once it went out, since the server may have
// taken it in and acted on it before failing: it then fails as broken. It is sent on a new
// connection only when the kept one was found closed before it went out.
//
// Redirections never lead from https to plain http: each Location is checked as it arrives,
// and the address libcurl resolved is checked again before each hop is sent. Over TLS, a body
// that runs to the end of its connection is whole only when the server ended the TLS session
// with its close_notify; a bare TCP close makes it a broken exchange. The cookie store keeps at
// most kMostCookiesForAHost cookies for a host and kMostCookieBytes in all (cookie_bounds.h).
class CurlInternetClient final : public InternetClient {
 public:
  static constexpr long kMaxRedirects = 10;
  static constexpr std::chrono::milliseconds kWaitingSlice{50};

  explicit CurlInternetClient(CurlClientSettings settings = {});
  ~CurlInternetClient() override;
  CurlInternetClient(const CurlInternetClient&) = delete;
  CurlInternetClient& operator=(const CurlInternetClient&) = delete;

  InternetHandle open(const text::Text& agent, InternetAccess access,
                      const std::optional<text::Text>& proxy,
                      const std::optional<text::Text>& proxy_bypass) override;
  InternetHandle connect(InternetHandle internet, const text::Text& host, int32_t port) override;
  InternetHandle open_request(InternetHandle connection, const text::Text& verb,
                              const text::Text& path, const text::Text& version,
                              uint32_t flags) override;
  ExchangeStatus send(InternetHandle request, const text::Text& header_block,
                      std::string_view body) override;
  uint32_t read(InternetHandle request, unsigned char* buffer, uint32_t size) override;
  uint64_t data_available(InternetHandle request) override;
  bool query_raw_headers(InternetHandle request, std::span<char> buffer) override;
  void close(InternetHandle handle) override;

  // The routine send() calls between slices of a transfer, e.g. to keep a window painted; it
  // must not use this client. When it gives false the transfer is abandoned at once: send()
  // fails, and neither head nor body of the answer can be read. None by default.
  void set_waiting_routine(std::function<bool()> routine);

  // The routine send() calls between slices of a transfer, before the waiting routine, with the
  // body bytes received so far and the length the response declared (none before a response has
  // come or when it declares none, as a chunked one). None by default.
  using ProgressRoutine = std::function<void(uint64_t received, std::optional<uint64_t> expected)>;
  void set_progress_routine(ProgressRoutine routine);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace web
