#include "web/fetch_web_page.h"

#include <algorithm>
#include <span>

#include "text/text_extraction.h"
#include "text/text_primitives.h"
#include "web/cookie_merge.h"
#include "web/url_parts.h"

namespace web {

using text::ByteBuffer;
using text::find_in_text;
using text::get_middle_text;
using text::header_value;
using text::join_texts;
using text::left_part;
using text::length_of_text;
using text::lower_case_text;
using text::replace_in_text;
using text::spaces_text;
using text::split_at;
using text::Text;
using text::text_to_bytes;
using text::trim_blanks;
using text::zero_bytes;

namespace {

constexpr char kDefaultAgent[] = "Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)";
constexpr int32_t kReadChunk = 1024;
constexpr int32_t kRawHeaderBuffer = 5000;

Text verb_of(int32_t method) {
  switch (method) {
    case 1:
      return "POST";
    case 2:
      return "HEAD";
    default:
      return "GET";
  }
}

// The caller's User-Agent line names the agent. When its value cannot be cut out between
// "User-Agent:" and a CR LF (the line is last, or written in another letter case), the text
// after the first colon stands in: right for a block holding that line alone.
Text agent_of(const Text& headers) {
  if (find_in_text(headers, "User-Agent:", 1, true) == -1) return kDefaultAgent;
  Text agent = trim_blanks(get_middle_text(headers, "User-Agent:", "\r\n"));
  return agent.empty() ? header_value(headers) : agent;
}

void append_missing_line(Text& block, const Text& name, const Text& line) {
  if (find_in_text(block, name) == -1) block = join_texts(block, "\r\n", line);
}

// The default lines go in behind the caller's; the searches are letter-case significant, so a
// caller's "accept: text/html" still gets "Accept: */*" behind it.
void complete_header_block(Text& block, const Text& url, const Text& cookies) {
  if (block.empty()) {
    block = "Accept: */*";
  } else {
    append_missing_line(block, "Accept:", "Accept: */*");
  }
  append_missing_line(block, "Referer:", join_texts("Referer: ", url));
  append_missing_line(block, "Accept-Language:", "Accept-Language: zh-cn");
  append_missing_line(block, "Content-Type:", "Content-Type: application/x-www-form-urlencoded");
  if (!cookies.empty()) block = join_texts(block, "\r\nCookie: ", cookies);
}

ByteBuffer read_body(InternetClient& client, InternetHandle request) {
  ByteBuffer chunk = zero_bytes(kReadChunk);
  // Sized once by what the client already holds, so a body of many megabytes is not moved
  // to a larger buffer again and again while it is collected.
  ByteBuffer body;
  body.reserve(client.data_available(request));
  uint32_t count = 0;
  do {
    count = std::min<uint32_t>(client.read(request, chunk.data(), kReadChunk), kReadChunk);
    body.append(chunk.data(), count);
  } while (count != 0);
  return body;
}

// The head the client delivers, or kRawHeaderBuffer spaces when it delivers none.
Text query_raw_headers(InternetClient& client, InternetHandle request) {
  Text raw = spaces_text(kRawHeaderBuffer);
  client.query_raw_headers(request, std::span<char>(raw.data(), raw.size()));
  if (size_t end = raw.find('\0'); end != Text::npos) raw.resize(end);
  return replace_in_text(raw, "Set-Cookie", "Set-Cookie", 1, std::nullopt, false);
}

// "a=1; b=2" from the lines "Set-Cookie: a=1; path=/" and "Set-Cookie: b=2".
Text cookies_set_by(const Text& raw_headers) {
  Text cookies;
  for (const Text& line : split_at(raw_headers, "\r\n")) {
    if (find_in_text(line, "Set-Cookie") == -1) continue;
    Text entry = find_in_text(line, ";") != -1
                     ? get_middle_text(line, "Set-Cookie:", ";")
                     : replace_in_text(line, "Set-Cookie:", {}, 1, std::nullopt, false);
    cookies = join_texts(cookies, trim_blanks(entry), "; ");
  }
  return left_part(cookies, length_of_text(cookies) - 2);
}

}  // namespace

WebResult fetch_web_page(InternetClient& client, const WebRequest& request) {
  WebResult result{.body = {},
                   .status = {ExchangeOutcome::kCannotConnect, 0},
                   .cookies = request.cookies.value_or(Text()),
                   .returned_cookies = {},
                   .headers_sent = request.headers,
                   .raw_headers = {},
                   .byte_body = request.byte_body};
  int32_t method = static_cast<int32_t>(request.method);
  if (method < 0 || method > 2) method = 0;
  const Text& url = request.url;
  const Text verb = verb_of(method);
  const bool is_https = lower_case_text(left_part(url, 5)) == "https";
  const Text agent = agent_of(request.headers);

  InternetHandle internet =
      request.proxy.empty()
          ? client.open(agent, InternetAccess::kDirect, std::nullopt, std::nullopt)
          : client.open(agent, InternetAccess::kProxy,
                        is_https ? request.proxy : join_texts("http=", request.proxy), Text());
  if (internet == kNoHandle) return result;
  InternetHandle connection = client.connect(internet, url_host(url), url_port(url));
  if (connection == kNoHandle) {
    client.close(internet);
    return result;
  }
  uint32_t flags = kFlagReload | kFlagNeedFile;
  if (request.cookies) flags |= kFlagNoCookies;
  if (request.no_redirect) flags |= kFlagNoAutoRedirect;
  flags |= is_https ? kFlagSecure : kFlagIgnoreRedirectToHttps;
  InternetHandle handle = client.open_request(connection, verb, url_path(url), "HTTP/1.1", flags);
  if (handle == kNoHandle) {
    client.close(connection);
    client.close(internet);
    return result;
  }

  complete_header_block(result.headers_sent, url, result.cookies);

  if (method == 0) {
    result.status = client.send(handle, result.headers_sent, {});
  } else {
    if (result.byte_body.empty()) result.byte_body = text_to_bytes(request.text_body);
    result.status = client.send(handle, result.headers_sent, result.byte_body.view());
  }

  if (result.status.outcome == ExchangeOutcome::kCompleted) result.body = read_body(client, handle);
  result.raw_headers = query_raw_headers(client, handle);
  client.close(handle);
  client.close(connection);
  client.close(internet);

  result.returned_cookies = cookies_set_by(result.raw_headers);
  if (request.cookies) merge_cookies(result.cookies, result.returned_cookies);
  return result;
}

}  // namespace web
