#include "web/url_parts.h"

#include <gtest/gtest.h>

#include <limits>

namespace web {

using text::Text;

namespace {

constexpr std::optional<int32_t> kOmitted = std::nullopt;

// Double-byte characters whose second byte is a slash, dot, colon or capital A. 81 3A is no
// valid GBK, but a scan still takes the pair together.
const Text kTrailSlash = "\xB0\x2F";
const Text kTrailDot = "\xC4\x2E";
const Text kTrailColon = "\x81\x3A";
const Text kTrailA = "\x81\x41";

TEST(UrlHost, CutsHostOutOfUrl) {
  struct Case {
    Text url;
    bool domain_only, keep_port;
    std::optional<int32_t> label_count;
    Text want;
  };
  const Text kShop = "HTTP://Shop.Example.COM:8080/Index.html?id=3";
  const Text kLabels = "http://a.b.example.com/x";
  const Case kCases[] = {
      {kShop, false, false, kOmitted, "shop.example.com"},
      {kShop, false, true, kOmitted, "shop.example.com:8080"},
      {kShop, true, false, kOmitted, "example.com"},
      {kShop, true, true, kOmitted, "example.com:8080"},
      {"https://shop.example.com", false, false, kOmitted, "shop.example.com"},
      {"HTTPS://x.com:99", false, true, kOmitted, "x.com:99"},
      {"shop.example.com/a/b", false, false, kOmitted, "shop.example.com"},
      {"http://localhost/x", true, false, kOmitted, "localhost"},
      {"http://x.com/a:1/b", false, true, kOmitted, "x.com"},
      {"", false, false, kOmitted, ""},
      {"www.a.b.c/x", false, false, kOmitted, "www.a.b.c"},
      {"www.a.b.c/x", true, false, kOmitted, "b.c"},
      // With a label count every scheme goes and labels are counted from the right.
      {kLabels, false, false, 0, "example.com"},
      {kLabels, true, false, 0, "com"},
      {kLabels, false, false, 1, "b.example.com"},
      {kLabels, true, false, 1, "example.com"},
      {kLabels, false, false, 5, "a.b.example.com"},
      {kLabels, true, false, 5, "a.b.example.com"},
      {kLabels, false, false, -3, "example.com"},
      {kLabels, true, false, std::numeric_limits<int32_t>::max(), "a.b.example.com"},
      {"www.a.b.c/x", false, false, 0, "b.c"},
      {"www.a.b.c/x", true, false, 0, "c"},
      {"HTTPS://X.Example.COM:8080/p", false, false, 0, "example.com"},
      {"https://x.example.com:8080/p", false, true, 0, "example.com:8080"},
      {"http://https://a.b.c/x", false, false, 0, "b.c"},
      {"http://a.b.c./x", false, false, 0, "b.c."},  // a dot in the final place is not counted
      {"", true, false, 0, ""},
      // Double-byte characters whose trail byte is "/", "." or ":" belong to the host.
      {"http://" + kTrailSlash + "x.com/p", false, false, kOmitted, kTrailSlash + "x.com"},
      {"http://a" + kTrailSlash, false, false, kOmitted, "a" + kTrailSlash},
      {"http://a" + kTrailDot + "z.com/x", true, false, kOmitted, "a" + kTrailDot + "z.com"},
      {"http://x.a" + kTrailDot + "z.com/", false, false, 0, "a" + kTrailDot + "z.com"},
      {kTrailSlash + "x.a.b/", true, false, 5, kTrailSlash + "x.a.b"},
      {"http://h" + kTrailColon + "88/x", false, false, kOmitted, "h" + kTrailColon + "88"},
      {"http://" + kTrailA + "B.com/", false, false, kOmitted, kTrailA + "b.com"},  // 41 stays
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(c.url) + " label_count " +
                 (c.label_count ? std::to_string(*c.label_count) : "omitted"));
    EXPECT_EQ(url_host(c.url, c.domain_only, c.keep_port, c.label_count), c.want);
  }
  EXPECT_EQ(url_host(kShop), "shop.example.com");
}

TEST(UrlPortAndPath, FollowTheHost) {
  struct Case {
    Text url;
    int32_t port;
    Text path;
  };
  const Case kCases[] = {
      {"HTTP://Shop.Example.COM:8080/Index.html?id=3", 8080, "/Index.html?id=3"},
      {"https://shop.example.com", 443, "/"},
      {"shop.example.com/a/b", 80, "/a/b"},
      {"https://shop.example.com:8443/", 8443, "/"},
      {"http://shop.example.com/", 80, "/"},
      {"HTTPS://x.com/Q?a=B", 443, "/Q?a=B"},
      {"httpsx.com/", 443, "/"},  // only the first five letters are looked at
      {"http://x.com:abc/", 0, "/"},
      {"http://x.com/a:1/b", 80, "/a:1/b"},
      {"", 80, "/"},
      {"http://" + kTrailSlash + "x.com/p", 80, "/p"},
      {"http://a.com" + kTrailSlash + "/x", 80, "/x"},
      {"http://a" + kTrailSlash, 80, "/"},
      {"http://h" + kTrailColon + "88/x", 80, "/x"},
      {"http://" + kTrailA + "B.com/P", 80, "/P"},
      // A host that also stands inside the scheme is looked for behind it.
      {"http://h/x", 80, "/x"},
      {"HTTP://tp/x", 80, "/x"},
      {"https://s:8/y", 8, "/y"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(c.url));
    EXPECT_EQ(url_port(c.url), c.port);
    EXPECT_EQ(url_path(c.url), c.path);
  }
}

}  // namespace

}  // namespace web
