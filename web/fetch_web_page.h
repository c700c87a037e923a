#pragma once

#include <cstdint>
#include <optional>

#include "text/byte_buffer.h"
#include "text/text.h"
#include "web/internet_client.h"

namespace web {

// The program sends GET and POST; kHead is kept for the general interface.
enum class Method : int32_t { kGet = 0, kPost = 1, kHead = 2 };

// One HTTP or HTTPS request. Texts are GBK.
struct WebRequest {
  // "http://" or "https://", host, optional ":port", path and query.
  text::Text url{};
  // A value outside the three is a GET.
  Method method = Method::kGet;
  // The body of a POST or HEAD when byte_body is empty.
  text::Text text_body{};
  // When given, even empty, sent as the Cookie line instead of the client's cookie store, and
  // afterwards merged with the cookies the response set (WebResult::cookies).
  // Kept for the general interface; the program does not set it.
  std::optional<text::Text> cookies{};
  // Extra header lines joined by CR LF.
  // Kept for the general interface; the program does not set it.
  text::Text headers{};
  // Hand back a redirection response itself instead of following it.
  bool no_redirect = false;
  // The body of a POST or HEAD, before text_body.
  // Kept for the general interface; the program does not set it.
  text::ByteBuffer byte_body{};
  // "host:port" of an HTTP proxy; empty for a direct connection.
  // Kept for the general interface; the program does not set it.
  text::Text proxy{};
};

// What came of a request. When the session, connection or request cannot be opened, the in/out
// values (cookies, headers, byte_body) are the request's own and the others are empty.
struct WebResult {
  // The response body: empty when the exchange could not start, broke off before its end (a cut
  // body is never passed off as the page) or brought no byte. An error status's body is
  // returned like any other.
  text::ByteBuffer body{};
  // How the exchange ended and the final response's status.
  ExchangeStatus status{};
  // The request's cookies merged with those the response set; empty when none were given.
  // Kept for the general interface; the program does not read it.
  text::Text cookies{};
  // "name=value" of each Set-Cookie line, joined by "; ".
  // Kept for the general interface; the program does not read it.
  text::Text returned_cookies{};
  // The whole header block sent: the request's lines and the defaults behind them.
  // Kept for the general interface; the program does not read it.
  text::Text headers_sent{};
  // The response head as the client delivers it, every "Set-Cookie" in its usual letter case;
  // 5000 spaces when no head came or it took more than 5000 bytes.
  text::Text raw_headers{};
  // The body sent with a POST or HEAD: the request's byte_body, or the bytes of text_body when
  // that was empty.
  // Kept for the general interface; the program does not read it.
  text::ByteBuffer byte_body{};
};

// Performs request through client.
[[nodiscard]] WebResult fetch_web_page(InternetClient& client, const WebRequest& request);

}  // namespace web
