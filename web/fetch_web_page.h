#pragma once

#include <cstdint>

#include "text/byte_buffer.h"
#include "text/text.h"
#include "web/internet_client.h"

namespace web {

// Performs one HTTP or HTTPS request through client and returns the response body: empty when
// the session, connection or request cannot be opened (every out-argument then keeps the
// caller's value), when the exchange broke off before its end (a cut body is never passed off
// as the page) and when no byte arrives. An error status's body is returned like any other.
// A null pointer is an omitted argument.
//  - url: "http://" or "https://", host, optional ":port", path and query (GBK text).
//  - method: 0 GET, 1 POST, 2 HEAD; any other value is GET.
//  - text_body: the body of a POST or HEAD when byte_body is empty.
//  - cookies (in/out): when given, even empty, sent as the Cookie line instead of the client's
//    cookie store, and afterwards merged with the cookies the response set.
//  - returned_cookies (out): "name=value" of each Set-Cookie line, joined by "; ".
//  - headers (in/out): extra header lines joined by CR LF; on return the whole block sent.
//  - raw_headers (out): the response head as the client delivers it, every "Set-Cookie" in
//    its usual letter case; 5000 spaces when no head came or it took more than 5000 bytes.
//  - no_redirect: hand back a redirection response itself instead of following it.
//  - byte_body (in/out): the body of a POST or HEAD, before text_body; an empty one receives
//    the bytes of text_body.
//  - proxy: "host:port" of an HTTP proxy; empty for a direct connection.
//  - status (out): how the exchange ended and the final response's status.
text::ByteBuffer fetch_web_page(InternetClient& client, const text::Text& url, int32_t method = 0,
                                const text::Text& text_body = {}, text::Text* cookies = nullptr,
                                text::Text* returned_cookies = nullptr,
                                text::Text* headers = nullptr, text::Text* raw_headers = nullptr,
                                bool no_redirect = false, text::ByteBuffer* byte_body = nullptr,
                                const text::Text& proxy = {}, ExchangeStatus* status = nullptr);

}  // namespace web
