#pragma once

#include <cstdint>

namespace web {

// How one HTTP exchange ended, so that a caller can tell the user why a page did not come.
enum class ExchangeOutcome : int32_t {
  kCompleted,       // a final response came whole; its status may still be an error
  kCannotConnect,   // no connection: refused, unresolvable host, failed TLS handshake
  kTimedOut,        // the connect, stall or transfer time-out ran out
  kBodyTooLarge,    // the body grew, or was declared, beyond the client's cap
  kCancelled,       // the user gave the page up while it was on its way
  kRedirectToHttp,  // a redirection from https to plain http, never followed
  kBroken,          // the exchange broke off: reset, malformed response, endless redirects
};

struct ExchangeStatus {
  ExchangeOutcome outcome = ExchangeOutcome::kBroken;
  int32_t http_status = 0;  // of the final response; 0 when none came

  // A page came: the exchange completed with a status below 400.
  bool page_came() const { return outcome == ExchangeOutcome::kCompleted && http_status < 400; }
};

}  // namespace web
