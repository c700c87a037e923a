#include "text/text_extraction.h"

#include <gtest/gtest.h>

#include "text/code_page.h"

namespace text {

namespace {

TEST(GetMiddleText, TakesTextBetweenFirstLeftMarkerAndTheRightMarkerBehindIt) {
  struct Case {
    Text text, left, right;
    int32_t start;
    bool ignore_case;
    Text want;
  };
  const Text kQuote = gbk_from_utf8("#引号");
  const Case kCases[] = {
      {"Set-Cookie: sid=ab; path=/", "Set-Cookie:", ";", 0, false, " sid=ab"},
      {"User-Agent: UA/1\r\nHost: h\r\n", "User-Agent:", "\r\n", 0, false, " UA/1"},
      {"http://host/p", "http://", "/", 0, false, "host"},
      {"no marker here", "Set-Cookie:", ";", 0, false, ""},
      {"Set-Cookie: sid=ab", "Set-Cookie:", ";", 0, false, ""},  // right marker missing behind
      {"; Set-Cookie: sid", "Set-Cookie:", ";", 0, false, ""},   // right marker only in front
      {"ab", "a", "b", 0, false, ""},                            // right marker follows at once
      {"a[x]b[y]", "[", "]", 0, false, "x"},                     // only the first pair counts
      {"a[x]b[y]", "[", "]", 3, false, "y"},
      {"a[x]", "[", "]", -5, false, "x"},  // start below 1: from 1
      {"a[x]", "[", "]", 9, false, ""},
      {"<A HREF=x>", "href=", ">", 0, false, ""},
      {"<A HREF=x>", "href=", ">", 0, true, "x"},
      {"<a href=\"t.html\">", "href=" + kQuote, kQuote, 0, false, "t.html"},
      {"ab", "", "b", 0, false, ""},
      {"ab", "a", "", 0, false, ""},
      // The trail byte 2E of C4 2E is no dot; the trail byte D0 of D6 D0 never starts a match.
      {"k=\xC4\x2E.v.", "=", ".", 0, false, "\xC4\x2E"},
      {"\xD6\xD0Z:x;", "\xD0Z:", ";", 0, false, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(c.text) + " / " + testing::PrintToString(c.left));
    EXPECT_EQ(get_middle_text(c.text, c.left, c.right, c.start, c.ignore_case), c.want);
  }
  EXPECT_EQ(get_middle_text("Set-Cookie: a=1;", "Set-Cookie:", ";"), " a=1");
}

TEST(HeaderValue, TakesEverythingBehindTheFirstColonTrimmed) {
  struct Case {
    Text t, want;
  };
  const Case kCases[] = {
      {"Host: a:88", "a:88"},
      {"no colon", ""},
      {"X:   ", ""},
      {"User-Agent:\xA1\xA1UA/1 ", "UA/1"},  // the full-width space is a blank
      {":v", "v"},
      {"\x81\x3A: v", "v"},  // 81 3A is one character, not a colon
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(c.t));
    EXPECT_EQ(header_value(c.t), c.want);
  }
}

TEST(FindInArray, GivesIndexOfFirstEqualElement) {
  struct Case {
    TextArray a;
    Text t;
    int32_t want;
  };
  const Case kCases[] = {
      {{"a", ""}, "", 2}, {{"a", "b", "b"}, "b", 2}, {{"a", "b"}, "A", -1}, {{}, "", -1},
      {{}, "a", -1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(c.t));
    EXPECT_EQ(find_in_array(c.a, c.t), c.want);
  }
}

TEST(DedupeList, KeepsEachItemAtItsFirstPlace) {
  struct Case {
    Text list, separator, want;
  };
  const Case kCases[] = {
      {"a; b; a; c; b", "; ", "a; b; c"},
      {"a; ; b; ; c", "; ", "a; ; b; c"},
      {"", "; ", ""},
      {"; a; ; a", "; ", "; a"},  // the first empty item stays as a leading separator
      {"a; b; ", "; ", "a; b"},   // a final separator goes
      {"a; A", "; ", "a; A"},     // letter case significant
      {"x,x", "", "x,x"},
      // 81 3B is one character, so "\x81; b" is a single item.
      {"\x81; b; \x81; a", "; ", "\x81; b; \x81; a"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(c.list));
    EXPECT_EQ(dedupe_list(c.list, c.separator), c.want);
  }
}

}  // namespace

}  // namespace text
