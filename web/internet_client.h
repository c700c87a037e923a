#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "text/text.h"
#include "web/exchange_status.h"

namespace web {

// An open session, connection or request of an InternetClient; kNoHandle stands for failure.
enum class InternetHandle : uint64_t {};
inline constexpr InternetHandle kNoHandle{};

enum class InternetAccess : int32_t { kDirect = 1, kProxy = 3 };

// Request flags, with the values WinInet gives them.
inline constexpr uint32_t kFlagReload = 0x80000000;          // fetch from the server, never a cache
inline constexpr uint32_t kFlagNeedFile = 0x00000010;        // no effect outside a disk cache
inline constexpr uint32_t kFlagNoCookies = 0x00080000;       // keep the shared cookie store out
inline constexpr uint32_t kFlagNoAutoRedirect = 0x00200000;  // hand back a redirection as is
inline constexpr uint32_t kFlagSecure = 0x00800000;          // TLS with verified certificate
inline constexpr uint32_t kFlagIgnoreRedirectToHttps = 0x00004000;  // http may move to https

// The operations of an HTTP client library that fetch_web_page is built on: a session, a
// connection to one host and port, and a request on it, each closed by its caller.
class InternetClient {
 public:
  virtual ~InternetClient() = default;

  // A session whose requests carry agent as their User-Agent. With kProxy, proxy names the proxy
  // in the "[scheme=]host:port" syntax ("http=h:p" serves http URLs only, a bare "h:p" all)
  // and proxy_bypass the hosts reached directly; both are absent with kDirect.
  [[nodiscard]] virtual InternetHandle open(const text::Text& agent, InternetAccess access,
                                            const std::optional<text::Text>& proxy,
                                            const std::optional<text::Text>& proxy_bypass) = 0;

  // A connection to host (a name or an IPv4 address, without port) and port, for HTTP.
  [[nodiscard]] virtual InternetHandle connect(InternetHandle internet, const text::Text& host,
                                               int32_t port) = 0;

  // A request of verb for path (with its query) in HTTP version, e.g. "HTTP/1.1", under the
  // kFlag* flags.
  [[nodiscard]] virtual InternetHandle open_request(InternetHandle connection,
                                                    const text::Text& verb, const text::Text& path,
                                                    const text::Text& version, uint32_t flags) = 0;

  // Sends the request with header_block (header lines joined by CR LF) and body, and receives
  // the response; says how the exchange ended.
  [[nodiscard]] virtual ExchangeStatus send(InternetHandle request, const text::Text& header_block,
                                            std::string_view body) = 0;

  // Copies the next at most size bytes of the response body into buffer and returns their
  // count: 0 at the end of the body, and also when the request has failed.
  virtual uint32_t read(InternetHandle request, unsigned char* buffer, uint32_t size) = 0;

  // The number of body bytes that read() can hand out without waiting; 0 when none or the
  // request has failed. A caller may size its buffer by it.
  virtual uint64_t data_available(InternetHandle request) = 0;

  // Writes the final response's header block (status line first, each line ended by CR LF,
  // then an empty line) and a NUL into buffer when both fit, and returns true; otherwise, also
  // when no response arrived, leaves buffer as it was and returns false.
  virtual bool query_raw_headers(InternetHandle request, std::span<char> buffer) = 0;

  virtual void close(InternetHandle handle) = 0;
};

}  // namespace web
