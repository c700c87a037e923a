#include "web/cookie_merge.h"

#include <gtest/gtest.h>

namespace web {

using text::Text;

namespace {

TEST(MergeCookies, PutsNewCookiesFirstAndOverwritesBothArguments) {
  struct Case {
    Text cookie_string, new_cookies;
    Text want, new_cookies_after;
  };
  const Case kCases[] = {
      {"a=1; b=2", "b=3", "b=3; a=1", "b=3"},
      {"a=1; b=2", "b=deleted", "a=1", "b=deleted"},
      {"a=1", "c = x y", "c=xy; a=1", "c=xy"},
      {"a=1;a=2", "", "a=1", ""},
      {"", "a=1; a=1", "a=1", "a=1;a=1"},
      {"", "a=1; a=2", "a=1; a=2", "a=1;a=2"},
      {"", "", "", ""},
      {"", "x=DELETED", "x=DELETED", "x=DELETED"},
      {"x=1", "x=deleted", "", "x=deleted"},
      {"", "deleted=deleted; y=2", "y=2", "deleted=deleted;y=2"},
      {"a=1; b=2; c=3", "c=9; a=8", "c=9; a=8; b=2", "c=9;a=8"},
      {";a=1;;b=2;", "", "; a=1; b=2", ""},  // the first empty item stays as a leading "; "
      {"", ";", "", ";"},
      {"flag; a=1", "flag", "flag; a=1", "flag"},  // an item without "=" is its own name
      {"=1; =2", "", "=1", ""},                    // both have the empty name
      // The full-width space A1 A1 is a blank; A1 A1 split over two characters is not.
      {"a=1", "c=\xA1\xA1x", "c=x; a=1", "c=x"},
      {"", "x=\xB0\xA1\xA1\xA1", "x=\xB0\xA1", "x=\xB0\xA1"},
      // 81 3B is one character, so it does not end the item.
      {"k=\x81;v", "", "k=\x81;v", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(c.cookie_string) + " + " +
                 testing::PrintToString(c.new_cookies));
    Text cookie_string = c.cookie_string;
    Text new_cookies = c.new_cookies;
    EXPECT_EQ(merge_cookies(cookie_string, new_cookies), c.want);
    EXPECT_EQ(cookie_string, c.want);
    EXPECT_EQ(new_cookies, c.new_cookies_after);
  }
}

TEST(CookieName, TrimsTextInFrontOfFirstEquals) {
  struct Case {
    Text item, name;
  };
  const Case kCases[] = {
      {" sid =a=b", "sid"}, {"flag ", "flag"}, {"=v", ""}, {"", ""}, {"\xA1\xA1k=v", "k"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(c.item));
    EXPECT_EQ(cookie_name(c.item), c.name);
  }
  EXPECT_TRUE(has_cookie_named({"a=1", " b =2"}, "b"));
  EXPECT_FALSE(has_cookie_named({"a=1", "B=2"}, "b"));
  EXPECT_FALSE(has_cookie_named({}, ""));
  EXPECT_TRUE(has_cookie_named({"a=1", "=2"}, ""));
}

}  // namespace

}  // namespace web
