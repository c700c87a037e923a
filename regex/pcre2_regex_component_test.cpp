#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "regex/case_folding_scope.h"
#include "regex/regex_component.h"
#include "text/code_page.h"

namespace regex {

using text::encode_from_utf16;
using text::kUtf8CodePage;

namespace {

struct Search {
  std::u16string pattern;
  bool ignore_case = false;
  bool multiline = false;
  bool global = true;
};

std::shared_ptr<RegexComponent> component_for(const Search& search) {
  std::shared_ptr<RegexComponent> component = make_pcre2_regex_component();
  component->set_options(
      {.ignore_case = search.ignore_case, .multiline = search.multiline, .global = search.global});
  component->set_pattern(search.pattern);
  return component;
}

// The pieces of text that the matches cover, each followed by "@" and its first index, as UTF-8.
std::string described(const RegexMatchCollection& matches, std::u16string_view text) {
  std::string described;
  for (const RegexMatch& match : matches.matches) {
    if (!described.empty()) described += " ";
    described += encode_from_utf16(text.substr(match.first_index, match.length), kUtf8CodePage) +
                 "@" + std::to_string(match.first_index);
  }
  return matches.complete ? described : described + " (cut short)";
}

TEST(Pcre2RegexComponent, ReadsPatternsAsScriptingEnginesDo) {
  struct Case {
    Search search;
    std::u16string text;
    const char* want;  // match values with their first indexes; "failed" when execute fails
  };
  const Case kCases[] = {
      {{u"ab"}, u"中文ab", "ab@2"},                  // first indexes count UTF-16 units
      {{u"x"}, u"\U0001F600x", "x@2"},               // a surrogate pair counts two
      {{u"a.b"}, u"a\nb a\rb a-b", "a\rb@4 a-b@8"},  // "." passes a CR, stops at a line feed
      {{u"a..b"}, u"a\r\nb a\r-b", "a\r-b@5"},       // ... so a CR LF is never crossed
      {{u".", false, false, false}, u"\r\n", "\r@0"},
      {{u"[.]\\.\\Q.\\E"}, u"a\r\r\r...", "...@4"},  // "." as itself stays a full stop
      {{u"[^]]."}, u"a]\r", "a]\r@0"},               // "[^]" is a whole class: its "." is outside
      {{u"[[:punct:].]"}, u"\r.", ".@1"},            // a POSIX class leaves its class open
      {{u"\\c."}, u"\x6Ex", "\x6E@0"},               // "\c." names the control code of "."
      {{u"^\\w", false, true}, u"a\rb\nc\r\nd\r", "a@0 b@2 c@4 d@7"},  // after CR, LF, CR LF
      {{u"\\w$", false, true}, u"a\rb\nc\r\nd\r", "a@0 b@2 c@4 d@7"},  // before them
      {{u"^$", false, true}, u"\r\n\r\n", "@0 @1 @2 @3"},  // not after the last line break
      {{u"^.", false, true}, u"a\rb\nc\r\nd", "a@0 b@2 c@4 d@7"},
      {{u"\\w.$", false, true}, u"ab\rc\r\nd", "ab@0 c\r@3"},
      {{u"a[\\s|\\S]b"}, u"a\nb", "a\nb@0"},
      {{u"x*"}, u"axxb", "@0 xx@1 @3 @4"},           // an empty match moves the next search one on
      {{u""}, u"\U0001F600", "@0 @2"},               // ... by a whole character
      {{u"o", false, false, false}, u"foo", "o@1"},  // not global: the first match only
      {{u"AB", true}, u"ab Ab", "ab@0 Ab@3"},
      {{u"AB"}, u"ab AB", "AB@3"},  // the same pattern again, now minding case
      {{u"^b$", false, true}, u"a\nb\r\nb", "b@2 b@5"},
      {{u"^b$"}, u"a\nb", ""},
      {{u"a$"}, u"a\n", ""},  // "$" without multi-line is the very end only
      {{u"\\u4e2d\\x41"}, u"中A", "中A@0"},
      {{u"[]a|[^]b"}, u"ab", "ab@0"},                // "[]" matches nothing, "[^]" anything
      {{u"(?:(a)|b)\\1c"}, u"bc", "bc@0"},           // a reference to an unset group matches empty
      {{u"\\d\\w\\s"}, u"1a\t２b\u3000", "1a\t@0"},  // character classes stay ASCII
      {{u"("}, u"(", "failed"},
      {{u"x"}, u"abcdefx\xD800", "failed"},  // a lone surrogate is no UTF-16 text, wherever
      {{u"x"}, u"\xDC00x", "failed"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(encode_from_utf16(c.search.pattern, kUtf8CodePage));
    const auto matches = component_for(c.search)->execute(c.text);
    EXPECT_EQ(matches ? described(*matches, c.text) : "failed", c.want);
  }
}

TEST(Pcre2RegexComponent, DotNeverMatchesALineFeedAndOptionsStartOff) {
  auto component = component_for({u"A.B"});
  EXPECT_EQ(component->options(),
            (RegexOptions{.ignore_case = false, .multiline = false, .global = true}));
  const std::u16string text = u"A\nB a-b A-B A\rB";
  EXPECT_EQ(described(*component->execute(text), text), "A-B@8 A\rB@12");
  EXPECT_EQ(make_pcre2_regex_component()->options(), RegexOptions{});
}

TEST(Pcre2RegexComponent, SubMatchesHoldOnePiecePerGroup) {
  const auto matches = component_for({u"(x)?(b)(c)?"})->execute(u"ab xb");
  ASSERT_EQ(matches->matches.size(), 2u);
  // Each group as first index and length; an unset group is empty.
  auto pieces = [](const RegexMatch& match) {
    std::vector<std::pair<int32_t, int32_t>> pieces;
    for (const TextPiece& piece : match.sub_matches)
      pieces.emplace_back(piece.first_index, piece.length);
    return pieces;
  };
  using Pieces = std::vector<std::pair<int32_t, int32_t>>;
  EXPECT_EQ(pieces(matches->matches[0]), (Pieces{{0, 0}, {1, 1}, {0, 0}}));
  EXPECT_EQ(pieces(matches->matches[1]), (Pieces{{3, 1}, {4, 1}, {0, 0}}));
}

}  // namespace

// A decoded page is searched code unit by code unit where the pattern allows it; whatever the
// pattern, a page must give the matches that a search by character gives.
TEST(Pcre2RegexComponent, DecodedPagesGiveTheMatchesOfASearchByCharacter) {
  struct Case {
    Search search;
    std::u16string text;
    const char* want;
  };
  const Case kCases[] = {
      {{u"<b>新窗口(.*?)</b>", true}, u"<B>新窗口打开</B>", "<B>新窗口打开</B>@0"},
      {{u"[a-z]+", true}, u"ΩAbé", "Ab@1"},  // ASCII ranges fold in ASCII only
      {{u"ω", true}, u"Ωω", "Ω@0 ω@1"},      // Greek letters fold
      {{u"\\u03C9", true}, u"Ω", "Ω@0"},     // ... also when named by number
      {{u"ｂ", true}, u"Ｂ", "Ｂ@0"},        // and so do full-width Latin letters
      {{u"(.)\\1", true}, u"Ωω", "Ωω@0"},    // a back reference compares folded
      {{u"(?<c>.)\\k<c>", true}, u"Жж", "Жж@0"},
      {{u"(?P<c>.)(?P=c)", true}, u"Жж", "Жж@0"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(encode_from_utf16(c.search.pattern, kUtf8CodePage));
    for (const SearchedText kind : {SearchedText::kAnyUtf16, SearchedText::kDecodedGbk}) {
      const auto matches = component_for(c.search)->execute(c.text, kind);
      EXPECT_EQ(matches ? described(*matches, c.text) : "failed", c.want);
    }
  }
}

// The scripts that a pattern may use while its search goes by code unit have no case at all:
// searched by character with case ignored, a class of all their characters matches those
// characters and nothing else, and each of the few outside the Chinese characters matches only
// itself.
TEST(Pcre2RegexComponent, ScriptsLeftToSearchesByCodeUnitHaveNoCase) {
  std::u16string every_character;
  std::u16string caseless;
  std::u16string class_of_caseless = u"[";
  for (char32_t unit = 1; unit <= 0xFFFF; ++unit) {
    if (unit >= 0xD800 && unit <= 0xDFFF) continue;
    const std::u16string character(1, static_cast<char16_t>(unit));
    every_character += character;
    if (unit >= 0x80 && folds_case_in_ascii_only(character)) {
      caseless += character;
      if (character != u"]" && character != u"\\" && character != u"^" && character != u"-")
        class_of_caseless += character;
    }
  }
  class_of_caseless += u"]";
  ASSERT_GT(caseless.size(), 20'000u);  // the Chinese characters at least

  const auto matches = component_for({class_of_caseless, true})->execute(every_character);
  ASSERT_TRUE(matches);
  std::u16string matched;
  for (const RegexMatch& match : matches->matches)
    matched += every_character.substr(match.first_index, 1);
  EXPECT_EQ(matched, caseless);

  for (const char16_t unit : caseless) {
    if (unit >= 0x3400 && unit <= 0x9FFF) continue;
    const auto alike = component_for({std::u16string(1, unit), true})->execute(every_character);
    ASSERT_TRUE(alike);
    EXPECT_EQ(alike->matches.size(), 1u) << static_cast<int>(unit);
  }
}

}  // namespace regex
