/*
 * Runs each case through decode_character_references. References are decoded once and
 * double-encoded ones by one level only; unknown names, missing semicolons, and out-of-range,
 * surrogate, zero or overlong numbers are kept as written.
 */
#include "text/character_references.h"

#include <gtest/gtest.h>

namespace text {

namespace {

TEST(CharacterReferences, DecodesEachReferenceOnceAndLeavesTheRestAsWritten) {
  struct Case {
    std::u16string_view text;
    std::u16string_view want;
  };
  const Case kCases[] = {
      {u"Tom&#039;s", u"Tom's"},
      {u"&amp; &lt;b&gt; &quot;q&quot; &apos;a&apos; a&nbsp;b", u"& <b> \"q\" 'a' a\u00A0b"},
      {u"&AMP;&Lt;", u"&<"},
      {u"&#x27;&#X4E2D;&#20013;", u"'\u4E2D\u4E2D"},
      {u"&#128512; beyond GBK", u"\U0001F600 beyond GBK"},
      {u"&amp;#39;", u"&#39;"},  // double-encoded: decoded once only
      {u"&amp;amp;", u"&amp;"},
      {u"&copy; &bogus; & alone", u"&copy; &bogus; & alone"},  // unknown names stay
      {u"&#39 no semicolon", u"&#39 no semicolon"},
      {u"&#x110000; &#xD800; &#0; &#x; &#;", u"&#x110000; &#xD800; &#0; &#x; &#;"},
      {u"&#99999999999999999999;", u"&#99999999999999999999;"},
      {u"a&&lt;", u"a&<"},
      {u"&lt", u"&lt"},
      {u"", u""},
  };
  for (const Case& c : kCases) {
    // The trace narrows each unit to char, which stays readable because every case's input is
    // ASCII.
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    EXPECT_EQ(decode_character_references(c.text), c.want);
  }
}

}  // namespace

}  // namespace text
