#include "text/bidi_controls.h"

#include <gtest/gtest.h>

namespace text {

namespace {

TEST(BidiControls, EachControlIsWrittenOutAndEverythingElseStays) {
  struct Case {
    std::u16string_view text;
    std::u16string_view want;
  };
  const Case kCases[] = {
      {u"report\u202Egpj.exe", u"report〈RLO〉gpj.exe"},
      {u"\u202A\u202B\u202C\u202D", u"〈LRE〉〈RLE〉〈PDF〉〈LRO〉"},
      {u"\u2066a\u2067b\u2068c\u2069", u"〈LRI〉a〈RLI〉b〈FSI〉c〈PDI〉"},
      {u"\u200E\u200F\u061C", u"〈LRM〉〈RLM〉〈ALM〉"},
      // Neighbours of the controls, Arabic and Hebrew letters and a character beyond the Basic
      // Multilingual Plane are ordinary text.
      {u"\u2029\u202F\u2065\u206A\u200D\u0627\u05D0\U0001F600源码",
       u"\u2029\u202F\u2065\u206A\u200D\u0627\u05D0\U0001F600源码"},
      {u"", u""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(std::u16string(c.text)));
    EXPECT_EQ(with_bidi_controls_shown(c.text), c.want);
  }
}

}  // namespace

}  // namespace text
