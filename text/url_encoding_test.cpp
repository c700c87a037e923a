/*
 * Checks url_encode on chosen rows, then against a formula over all 256 byte values, each alone
 * and all of them as one 256-byte text.
 */
#include "text/url_encoding.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>

#include "text/code_page.h"

namespace text {

namespace {

TEST(UrlEncode, EncodesEveryByteUnlessKeptPlain) {
  struct Case {
    Text t;
    bool keep_plain, as_utf8;
    Text want;
  };
  const Text kChinese = gbk_from_utf8("中文");
  const Case kCases[] = {
      {"", false, false, ""},
      {"", true, true, ""},
      {kChinese, false, false, "%D6%D0%CE%C4"},
      {kChinese, false, true, "%E4%B8%AD%E6%96%87"},
      {"ab 1", false, false, "%61%62%20%31"},
      {"a b-1/._~", true, false, "a%20b-1%2F.%5F%7E"},
      {"\n", false, false, "%0A"},
      {"a+" + kChinese, true, true, "a%2B%E4%B8%AD%E6%96%87"},
      {"\x80", false, true, "%E2%82%AC"},  // the euro sign of GBK
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(c.t));
    EXPECT_EQ(url_encode(c.t, c.keep_plain, c.as_utf8), c.want);
  }
}

TEST(UrlEncode, EveryByteValueMatchesPercentFormula) {
  Text all_bytes, want_all, want_all_plain;
  for (int b = 0; b <= 0xFF; ++b) {
    SCOPED_TRACE(b);
    char percent[4];
    // "%%%02X" prints a literal '%' and two upper-case digits, so 10 gives "%0A"; the 4-byte
    // buffer holds those three and the NUL.
    std::snprintf(percent, sizeof percent, "%%%02X", b);
    // The b < 0x80 guard limits std::isalnum to ASCII, so the plain set is ASCII letters, digits,
    // '-' and '.'.
    const bool plain = (b < 0x80 && std::isalnum(b)) || b == '-' || b == '.';
    const Text byte(1, static_cast<char>(b));
    const Text want_plain = plain ? byte : Text(percent);
    EXPECT_EQ(url_encode(byte), percent);
    EXPECT_EQ(url_encode(byte, true), want_plain);
    all_bytes += byte;
    want_all += percent;
    want_all_plain += want_plain;
  }
  EXPECT_EQ(url_encode(all_bytes), want_all);
  EXPECT_EQ(url_encode(all_bytes, true), want_all_plain);
}

}  // namespace

}  // namespace text
