#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace web {

// The client's cookie store keeps what one Cookie line can carry, so that a server setting
// new cookies on every answer cannot make it grow without end. The forum's own few cookies
// are far below both caps.
inline constexpr size_t kMostCookiesForAHost = 50;
inline constexpr size_t kMostCookieBytes = 8 << 10;  // of "name=value", all hosts together

// The stored cookies are lines of the Netscape cookie file: host (perhaps after "#HttpOnly_"
// and a "."), subdomains flag, path, secure flag, expiry, name and value, separated by tabs.

// What a later line for the same cookie shares with an earlier one: its host, path and name.
std::string cookie_identity(std::string_view line);

// Which cookies stay, one flag for each of lines (oldest first), so that no host keeps more
// than kMostCookiesForAHost and all keep at most kMostCookieBytes. While a cap is passed, the
// largest cookie goes first, the oldest of equally large ones: a flood of large cookies never
// pushes out the small ones a session rests on.
std::vector<bool> cookies_to_keep(const std::vector<std::string>& lines);

}  // namespace web
