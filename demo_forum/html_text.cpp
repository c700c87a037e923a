/*
 * Implements the byte-level HTML escaping, form-body parsing and cookie parsing the pages and
 * request handlers use. Each routine scans its input once from left to right, acts only on ASCII
 * delimiters and copies every other byte through unchanged.
 */
#include "demo_forum/html_text.h"

#include <cstddef>

namespace demo_forum {

using text::Text;

namespace {

// Returns the value of one hex digit in either case, or -1, which percent_decode uses as its "not
// a hex digit" test.
int hex_digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

// Reserves the input's size only; each entity written makes the result grow past it.
Text html_escape(std::string_view t) {
  Text escaped;
  escaped.reserve(t.size());
  for (char c : t) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '\'':
        escaped += "&#039;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

Text percent_decode(std::string_view encoded) {
  Text decoded;
  decoded.reserve(encoded.size());
  for (size_t i = 0; i < encoded.size(); ++i) {
    const char c = encoded[i];
    // A '+' always becomes a space, so a literal plus must arrive as "%2B".
    if (c == '+') {
      decoded += ' ';
    } else if (c == '%' && i + 2 < encoded.size() && hex_digit_value(encoded[i + 1]) >= 0 &&
               hex_digit_value(encoded[i + 2]) >= 0) {
      // Reached only when both digits exist, since i + 2 < size; "%4" at the end or "%G1" fall to
      // the else branch and keep the '%'. Example: "%41" gives 4 * 16 + 1 = 65, the byte 'A'.
      const int byte = hex_digit_value(encoded[i + 1]) * 16 + hex_digit_value(encoded[i + 2]);
      if (byte != 0) decoded += static_cast<char>(byte);
      // Skips the two digits; the loop's ++i then steps past them.
      i += 2;
    } else {
      decoded += c;
    }
  }
  return decoded;
}

Text form_field(std::string_view body, std::string_view name) {
  while (!body.empty()) {
    const size_t end = body.find('&');
    const std::string_view field = body.substr(0, end);
    const size_t equals = field.find('=');
    // The name is compared as it stands, not decoded, unlike in form_fields; a field with no '='
    // is matched on its whole text and yields an empty value.
    if (field.substr(0, equals) == name) {
      return equals == std::string_view::npos ? Text{} : percent_decode(field.substr(equals + 1));
    }
    // The last field has no '&' after it, so the loop ends once that field has been checked.
    if (end == std::string_view::npos) break;
    body.remove_prefix(end + 1);
  }
  return {};
}

std::vector<Text> form_fields(std::string_view body, std::string_view name) {
  std::vector<Text> values;
  while (!body.empty()) {
    const size_t end = body.find('&');
    const std::string_view field = body.substr(0, end);
    const size_t equals = field.find('=');
    // Decodes the name before comparing, so "srchfid%5B%5D=98" matches the name "srchfid[]".
    if (percent_decode(field.substr(0, equals)) == name) {
      values.push_back(equals == std::string_view::npos ? Text{}
                                                        : percent_decode(field.substr(equals + 1)));
    }
    if (end == std::string_view::npos) break;
    body.remove_prefix(end + 1);
  }
  return values;
}

Text cookie_value(std::string_view cookie_header, std::string_view name) {
  while (!cookie_header.empty()) {
    const size_t end = cookie_header.find(';');
    // Spaces after each ';' are dropped; spaces inside the value and at its end are kept.
    std::string_view cookie = cookie_header.substr(0, end);
    while (!cookie.empty() && cookie.front() == ' ') cookie.remove_prefix(1);
    const size_t equals = cookie.find('=');
    // A cookie with no '=' is never matched, whatever its text.
    if (equals != std::string_view::npos && cookie.substr(0, equals) == name) {
      return Text(cookie.substr(equals + 1));
    }
    if (end == std::string_view::npos) break;
    cookie_header.remove_prefix(end + 1);
  }
  return {};
}

}  // namespace demo_forum
