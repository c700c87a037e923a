#include "regex/code_unit_pattern.h"

#include <gtest/gtest.h>

#include <string>

#include "regex/regex_component.h"
#include "text/code_page.h"

namespace {

TEST(CodeUnitPattern, OnlyAsciiAndCaselessCharactersWithAsciiEscapesQualify) {
  struct Case {
    std::u16string pattern;
    bool want;
  };
  const Case kCases[] = {
      {u"<a href=\"(http://x/thread-\\d+-1-\\d+\\.html)\" title=\"新窗口打开\"[\\s|\\S]*?"
       u"class=\"s xst\">(.*?)</a>[\\s|\\S]*?#.*?;\">(.*?)</a>",
       true},
      {u"共 (\\d+) 页，「」０９", true},
      {u"[^\\]\\-\\\\\\/]\\b\\B\\W\\D\\S\\n\\r\\t", true},
      {u"σ", false},  // Greek, Cyrillic, full-width and Latin letters have case
      {u"Я", false},
      {u"Ａ", false},
      {u"é", false},
      {u"Ⅰ", false},       // so do Roman numerals
      {u"[{-一]", false},  // a range with a non-ASCII end holds cased letters
      {u"[一-龥]", false},
      {u"\\u4e2d", false},  // escapes that may name non-ASCII characters or classes
      {u"\\x{3c3}", false},
      {u"\\p{L}", false},
      {u"\\h", false},
      {u"\\v", false},
      {u"\\R", false},
      {u"\\X", false},
      {u"\\Q\\E", false},
      {u"(.)\\1", false},  // back references compare case by character
      {u"(?<n>.)\\k<n>", false},
      {u"(?P<n>.)(?P=n)", false},
      {u"(*UCP)\\w", false},
      {u"a\\", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(encode_from_utf16(c.pattern, kUtf8CodePage));
    EXPECT_EQ(matches_alike_by_code_unit(c.pattern), c.want);
  }
}

// Ignoring case, PCRE2 matches "k" with the Kelvin sign and "s" with the long s by character,
// not by code unit. A pattern of ASCII letters reads alike either way only while no text
// decoded from GBK holds a non-ASCII character that an ASCII letter matches.
TEST(CodeUnitPattern, NoGbkCharacterMatchesAnAsciiLetterIgnoringCase) {
  std::u16string decoded;
  std::string bytes(2, '\0');
  for (int lead = 0x80; lead <= 0xFF; ++lead) {
    for (int trail = 0; trail <= 0xFF; ++trail) {
      bytes[0] = static_cast<char>(lead);
      bytes[1] = static_cast<char>(trail);
      for (const char16_t unit : decode_to_utf16(bytes, kGbkCodePage)) {
        if (unit >= 0x80) decoded += unit;
      }
    }
  }
  ASSERT_GT(decoded.size(), 20'000u);
  std::shared_ptr<RegexComponent> component = make_pcre2_regex_component();
  component->write_setting("IgnoreCase", true);
  component->write_setting("Global", true);
  component->set_pattern(u"[a-z]");
  const auto matches = component->execute(decoded + u"\u212A\u017F");
  ASSERT_NE(matches, nullptr);
  ASSERT_EQ(matches->size(), 2u);  // the two characters appended, and nothing that GBK gives
  EXPECT_EQ((*matches)[0].first_index, static_cast<int32_t>(decoded.size()));
}

}  // namespace
