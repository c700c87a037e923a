/*
 * Tests the cookie store's caps: a table of cookie stores, oldest line first, each checked against
 * the identities cookies_to_keep leaves, and pairs of lines checked for one cookie_identity. The
 * helpers build Netscape lines whose other fields stay fixed, so a case varies only host, name and
 * value size. kept turns the flags back into identities, so a failing case shows which cookies
 * stayed.
 */
#include "web/cookie_bounds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace web {
namespace {

std::string line(const std::string& host, const std::string& name, size_t value_size) {
  // The fields between host and name are fixed, so a cookie's counted size is the name's length,
  // plus 1 for "=", plus value_size.
  return host + "\tFALSE\t/\tFALSE\t0\t" + name + "\t" + std::string(value_size, 'v');
}

// Cookies "<prefix>01" to "<prefix>last" of host (from first), oldest first, each with a value
// of size: names of one length, so that only their values make them larger.
std::vector<std::string> cookies(const std::string& host, const std::string& prefix, int first,
                                 int last, size_t size) {
  std::vector<std::string> lines;
  for (int i = first; i <= last; ++i) {
    // Zero padding keeps names of one length ("c01" to "c60"), so equally sized values tie and the
    // oldest cookie goes first.
    lines.push_back(line(host, prefix + (i < 10 ? "0" : "") + std::to_string(i), size));
  }
  return lines;
}

std::vector<std::string> joined(const std::vector<std::vector<std::string>>& parts) {
  std::vector<std::string> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// The host, path and name of each line kept.
std::vector<std::string> kept(const std::vector<std::string>& lines) {
  const std::vector<bool> keep = cookies_to_keep(lines);
  std::vector<std::string> identities;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (keep[i]) identities.push_back(cookie_identity(lines[i]));
  }
  return identities;
}

std::vector<std::string> identities(const std::vector<std::string>& lines) {
  std::vector<std::string> all;
  for (const std::string& line : lines) all.push_back(cookie_identity(line));
  return all;
}

TEST(CookieBounds, AStoreOverACapLosesItsLargestThenItsOldestCookies) {
  const std::string forum = "forum.example", other = "other.example";
  const std::vector<std::string> session = {line(forum, "sid", 8), line(forum, "auth", 40)};
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    std::vector<std::string> kept;
  };
  // For "bytes over all hosts", each cookie counts 3 + 1 + 3000 = 3004 bytes, 18024 in all, over
  // 8192. Ties keep their order, so a01, a02, a03 and b01 go, leaving 6008.
  const Case kCases[] = {
      {"a forum's few cookies", session, session},
      {"50 cookies of a host and 50 of another",
       joined({cookies(forum, "c", 1, 50, 20), cookies(other, "c", 1, 50, 20)}),
       joined({cookies(forum, "c", 1, 50, 20), cookies(other, "c", 1, 50, 20)})},
      {"60 alike for one host: the 10 oldest go", cookies(forum, "c", 1, 60, 20),
       cookies(forum, "c", 11, 60, 20)},
      {"a session, then 50 large ones: the session and the newest large ones that fit stay",
       joined({session, cookies(forum, "big", 1, 50, 4000)}),
       joined({session, cookies(forum, "big", 49, 50, 4000)})},
      {"a session under 60 small ones: the session's larger cookie goes first",
       joined({session, cookies(forum, "c", 1, 49, 2)}),
       joined({{session[0]}, cookies(forum, "c", 1, 49, 2)})},
      {"bytes over all hosts",
       joined({cookies(forum, "a", 1, 3, 3000), cookies(other, "b", 1, 3, 3000)}),
       cookies(other, "b", 2, 3, 3000)},
      {"host written with a subdomain dot and as HttpOnly",
       joined(
           {cookies("#HttpOnly_.Forum.Example", "h", 1, 30, 20), cookies(forum, "c", 1, 30, 20)}),
       joined(
           {cookies("#HttpOnly_.Forum.Example", "h", 11, 30, 20), cookies(forum, "c", 1, 30, 20)})},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(kept(c.lines), identities(c.kept));
  }
}

TEST(CookieBounds, ALineIsTheSameCookieWhatEverItsValueAndExpiry) {
  // These lines differ in flags, expiry, value, the HttpOnly mark, the leading dot and letter
  // case, yet share an identity. The next two pairs differ only in path or host.
  EXPECT_EQ(cookie_identity("a.example\tFALSE\t/\tFALSE\t0\tsid\t1"),
            cookie_identity("#HttpOnly_.A.example\tTRUE\t/\tTRUE\t99\tsid\t2"));
  EXPECT_NE(cookie_identity("a.example\tFALSE\t/\tFALSE\t0\tsid\t1"),
            cookie_identity("a.example\tFALSE\t/x\tFALSE\t0\tsid\t1"));
  EXPECT_NE(cookie_identity("a.example\tFALSE\t/\tFALSE\t0\tsid\t1"),
            cookie_identity("b.example\tFALSE\t/\tFALSE\t0\tsid\t1"));
}

}  // namespace
}  // namespace web
