#include "regex/regex_object.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <memory>
#include <string>

#include "text/code_page.h"

namespace regex {

using text::gbk_from_utf8;
using text::Text;
using text::utf8_from_gbk;

namespace {

// Patterns, texts and expected results below are written in UTF-8 and searched as GBK.
struct Utf8 {
  const char* text;
  operator Text() const { return gbk_from_utf8(text); }
};

std::string utf8(const Text& gbk) { return utf8_from_gbk(gbk); }

TEST(RegexObject, OptionsShapeTheSearch) {
  struct Case {
    const char* pattern;
    const char* text;
    std::optional<int32_t> case_sensitive;
    std::optional<bool> multi_line;
    std::optional<bool> find_all;
    int32_t quote_escape;
    int32_t want_count;
    const char* want_first;
  };
  const Case kCases[] = {
      {"^ab$", "AB\nab\nx", {}, {}, {}, 0, 2, "AB"},  // case-insensitive, multi-line, global
      {"^ab$", "AB\nab", 1, {}, {}, 0, 1, "ab"},
      {"^ab$", "AB\nab", 3, {}, {}, 0, 1, "ab"},
      {"^ab$", "AB\nab", 2, {}, {}, 0, 2, "AB"},  // only bit 0 of case_sensitive counts
      {"^ab$", "AB\nab", 0, {}, {}, 0, 2, "AB"},
      {"^ab$", "AB\nab", {}, false, {}, 0, 0, ""},
      {"^ab$", "ab", {}, false, {}, 0, 1, "ab"},
      {"ab", "ab Ab aB", {}, {}, false, 0, 1, "ab"},
      {"a#引号b", "a\"b a#引号b", {}, {}, {}, 1, 1, "a\"b"},
      {"a#引号b", "a\"b a#引号b", {}, {}, {}, -1, 1, "a\"b"},  // any non-zero value counts
      {"a#引号b", "a\"b a#引号b", {}, {}, {}, 0, 1, "a#引号b"},
      {"a.b", "a\nb", {}, {}, {}, 0, 0, ""},             // "." never crosses a line feed
      {"a.b", "a\r\nb a\rb", {}, {}, {}, 0, 1, "a\rb"},  // ... but a lone CR
      {"a[\\s|\\S]b", "a\nb", {}, {}, {}, 0, 1, "a\nb"},
      {"\\d", "", {}, {}, {}, 0, 0, ""},
  };
  RegexObject object;  // one object for all, so no setting may outlive its search
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.pattern) + " over " + c.text);
    EXPECT_TRUE(object.find_matches(Utf8{c.pattern}, Utf8{c.text}, c.case_sensitive, c.multi_line,
                                    c.find_all, c.quote_escape));
    EXPECT_EQ(object.match_count(), c.want_count);
    EXPECT_EQ(utf8(object.match_text(1)), c.want_first);
  }
}

TEST(RegexObject, GbkTextIsSearchedByCharacter) {
  // Double-byte characters whose second byte is "a", "\", "|" or "[" in GBK must neither be
  // matched by those nor change the meaning of a pattern that holds them.
  struct Case {
    const char* pattern;
    const char* text;
    int32_t want_count;
    const char* want_first;
  };
  const Case kCases[] = {
      {"a", "乤", 0, ""},
      {"乗+", "乗乗x", 1, "乗乗"},
      {"[亅]", "a|b亅", 1, "亅"},
      {"乕", "乕[", 1, "乕"},
      {"[中文]", "中文", 2, "中"},
      {"^.$", "中", 1, "中"},
      {"源码", "汇编语言源码", 1, "源码"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.pattern) + " over " + c.text);
    RegexObject object;
    EXPECT_TRUE(object.find_matches(Utf8{c.pattern}, Utf8{c.text}));
    EXPECT_EQ(object.match_count(), c.want_count);
    EXPECT_EQ(utf8(object.match_text(1)), c.want_first);
  }
}

TEST(RegexObject, BeforeAnySearchEverythingReadsEmpty) {
  RegexObject object;
  int32_t position = 0;
  EXPECT_EQ(object.match_count(), 0);
  EXPECT_EQ(object.submatch_count(), 0);
  EXPECT_EQ(object.current_pattern(), "");
  EXPECT_EQ(object.replace_matches("x"), "");
  EXPECT_EQ(object.match_text(1, &position), "");
  EXPECT_EQ(position, -2);
}

TEST(RegexObject, NumbersOutsideTheMatchesReadEmpty) {
  RegexObject object;
  ASSERT_TRUE(object.find_matches("(\\w)(\\d)", "a1 b2 c3"));
  ASSERT_EQ(object.match_count(), 3);
  EXPECT_EQ(object.submatch_count(), 2);

  struct MatchCase {
    int32_t match;
    const char* want;
  };
  const MatchCase kMatchCases[] = {
      {1, "a1"}, {3, "c3"}, {4, ""}, {0, ""}, {-1, ""}, {INT_MIN, ""}, {INT_MAX, ""},
  };
  for (const MatchCase& c : kMatchCases) {
    SCOPED_TRACE(c.match);
    EXPECT_EQ(object.match_text(c.match), c.want);
  }

  struct GroupCase {
    int32_t match, group;
    const char* want;
  };
  const GroupCase kGroupCases[] = {
      {2, 1, "b"}, {2, 2, "2"}, {2, 3, ""},  {2, 0, ""},       {2, -1, ""},
      {0, 1, ""},  {4, 1, ""},  {-1, 1, ""}, {1, INT_MIN, ""}, {INT_MAX, 1, ""},
  };
  for (const GroupCase& c : kGroupCases) {
    SCOPED_TRACE(testing::Message() << c.match << "/" << c.group);
    EXPECT_EQ(object.submatch_text(c.match, c.group), c.want);
  }
}

TEST(RegexObject, SearchWithoutMatchesSucceedsWithNone) {
  RegexObject object;
  EXPECT_TRUE(object.find_matches("(x)(y)", "abc"));
  EXPECT_EQ(object.match_count(), 0);
  EXPECT_EQ(object.submatch_count(), 0);
  EXPECT_EQ(object.replace_matches("z"), "abc");
}

TEST(RegexObject, NextSearchReplacesTheLast) {
  RegexObject object;
  ASSERT_TRUE(object.find_matches("(\\d)", "1 2 3"));
  ASSERT_TRUE(object.find_matches("([a-z])(\\d)", "x9"));
  EXPECT_EQ(object.match_count(), 1);
  EXPECT_EQ(object.submatch_count(), 2);
  EXPECT_EQ(object.match_text(2), "");
  EXPECT_EQ(object.current_pattern(), "([a-z])(\\d)");
  EXPECT_EQ(object.replace_matches("$2$1"), "9x");

  EXPECT_FALSE(object.find_matches("(", "1 2 3"));
  EXPECT_EQ(object.match_count(), 0);
  EXPECT_EQ(object.match_text(1), "");
}

TEST(RegexObject, RejectedPatternFailsQuietly) {
  RegexObject object;
  EXPECT_FALSE(object.find_matches("a(b", "ab"));
  EXPECT_EQ(object.match_count(), 0);
  EXPECT_EQ(object.submatch_count(), 0);
  EXPECT_EQ(object.current_pattern(), "a(b");
  EXPECT_EQ(object.replace_matches("x"), "");
}

TEST(RegexObject, MissingEngineFailsQuietly) {
  RegexObject object([] { return std::shared_ptr<RegexComponent>(); });
  EXPECT_FALSE(object.find_matches("a", "a"));
  EXPECT_EQ(object.match_count(), 0);
  EXPECT_EQ(object.current_pattern(), "");
  EXPECT_EQ(object.replace_matches("x"), "");
}

// Nested repetition over a long run that cannot match would take ages; the search gives up
// within the engine's bounds and fails like any other.
TEST(RegexObject, RunawayBacktrackingFailsQuietly) {
  const Text text = Text(50'000, 'a') + "b";
  RegexObject object;
  EXPECT_FALSE(object.find_matches("(a+)+$", text));
  EXPECT_EQ(object.match_count(), 0);
  EXPECT_EQ(object.replace_matches("x"), "");
}

// The engine's bounds hold each match, yet a page can make every one of many matches cost
// nearly that much: here each title's gap scans its line of "#" once per "#". Searching all
// would take many seconds; the search as a whole gives up in time and fails, and the matches
// found before it gave up can still be read.
TEST(RegexObject, ManyCostlyMatchesEndTheSearchInTime) {
  Text text;
  for (int i = 0; i < 1000; ++i) text += "a>t</a>" + Text(6000, '#') + "\n#;\">x</a>\n";
  RegexObject object;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(object.find_matches("a[\\s\\S]*?>(.*?)</a>[\\s\\S]*?#.*?;\">(.*?)</a>", text));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
  EXPECT_GT(object.match_count(), 0);
  EXPECT_LT(object.match_count(), 1000);
  EXPECT_EQ(object.submatch_text(1, 1), "t");
}

// A match or group reads as the text it covers, in GBK; a sequence that is no character reads
// "?", wherever it stands.
TEST(RegexObject, PiecesReadAsTheirTextWhateverTheBytesAroundThem) {
  struct Case {
    const char* pattern;
    const char* text;  // GBK
    int32_t group;     // group 0 reads the match itself
    const char* want;  // GBK
  };
  // Double-byte characters over more than one 64-unit word before the match.
  std::string many_wide;
  for (int i = 0; i < 150; ++i) many_wide += "\xD6\xD0";
  many_wide +=
      "a\xD6\xD0"
      "b";
  const Case kCases[] = {
      {"(\xD6\xD0"
       "b)",
       many_wide.c_str(), 1,
       "\xD6\xD0"
       "b"},
      {"(b)",
       "\x80\xD6\xD0"
       "ab",
       1, "b"},  // the euro sign is one byte, a Chinese character two
      {"a(.)c",
       "a\xFF"
       "c",
       1, "?"},  // 0xFF is no character
      {"a.c",
       "a\xFF"
       "c",
       0, "a?c"},
      {"(\\d)",
       "\x81"
       "0",
       1, "0"},  // a lead byte before no trail byte stands alone
      {"..", "\x81\x40\x81", 0, "\x81\x40?"},
      {"(\xD6\xD0)", "\xD6\xD0\xFF", 1, "\xD6\xD0"},
      {"(\xD6\xD0)", "\xFF\xD6\xD0", 1, "\xD6\xD0"},
      {"(a)|(b)", "b", 1, ""},  // a group that took no part
  };
  // A large text is kept as its bytes, a small one as UTF-16: each reads the same.
  for (const size_t lines_before : {0, 2 << 20}) {
    for (const Case& c : kCases) {
      SCOPED_TRACE(std::string(c.pattern) + " over " + c.text);
      RegexObject object;
      Text text = Text(lines_before, '\n') + c.text;
      ASSERT_TRUE(object.find_matches(c.pattern, text));
      text.assign(text.size(), 'x');  // the object keeps its own searched text
      EXPECT_EQ(c.group == 0 ? object.match_text(1) : object.submatch_text(1, c.group), c.want);
      // A text the caller holds too reads the same; a large one is shared, not copied.
      RegexObject sharing;
      const auto kept = std::make_shared<const Text>(Text(lines_before, '\n') + c.text);
      ASSERT_TRUE(sharing.find_matches(c.pattern, kept));
      EXPECT_EQ(c.group == 0 ? sharing.match_text(1) : sharing.submatch_text(1, c.group), c.want);
      EXPECT_EQ(kept.use_count(), lines_before > 0 ? 2 : 1);
      RegexObject only_holder;  // a text no one else holds
      ASSERT_TRUE(only_holder.find_matches(c.pattern, std::make_shared<const Text>(*kept)));
      EXPECT_EQ(c.group == 0 ? only_holder.match_text(1) : only_holder.submatch_text(1, c.group),
                c.want);
      RegexObject small;
      ASSERT_TRUE(small.find_matches(c.pattern, c.text));
      EXPECT_EQ(object.replace_matches("<$&>"),
                Text(lines_before, '\n') + small.replace_matches("<$&>"));
    }
  }
}

TEST(RegexObject, PositionsAreByteOffsetsLookedUpFromTheFirstIndex) {
  struct Case {
    const char* pattern;
    const char* text;
    std::optional<int32_t> case_sensitive;
    int32_t match, group;  // group 0 reads the match itself
    const char* want_text;
    int32_t want_position;
  };
  const Case kCases[] = {
      {"b", "abc", {}, 1, 0, "b", 1},
      {"ab", "中文ab", {}, 1, 0, "ab", 4},
      {"码(\\d+)", "页码12", {}, 1, 1, "12", 4},
      // Match 2 starts at unit 5, byte 8; the look from byte 5 finds match 1 first.
      {"ab", "中中中abab", {}, 2, 0, "ab", 6},
      // A case-sensitive search looks up its result ignoring case, and finds "b" first.
      {"B", "bB", 1, 1, 0, "B", 0},
      {"B", "bB", {}, 2, 0, "B", 1},
      {"b", "abc", {}, 2, 0, "", -2},
      {"(b)(x)?", "abc", {}, 1, 2, "", -2},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.pattern) + " over " + c.text);
    RegexObject object;
    ASSERT_TRUE(object.find_matches(Utf8{c.pattern}, Utf8{c.text}, c.case_sensitive));
    int32_t position = 99;
    const Text text = c.group == 0 ? object.match_text(c.match, &position)
                                   : object.submatch_text(c.match, c.group, &position);
    EXPECT_EQ(utf8(text), c.want_text);
    EXPECT_EQ(position, c.want_position);
  }
}

TEST(RegexObject, ReplaceResolvesReferencesAsScriptingEnginesDo) {
  struct Case {
    const char* pattern;
    const char* text;
    std::optional<bool> find_all;
    const char* replacement;
    const char* want;
  };
  const Case kCases[] = {
      {"(\\w+)@(\\w+)", "ann@home bob@work", {}, "$2:$1", "home:ann work:bob"},
      {"b", "abc", {}, "[$`|$&|$']", "a[a|b|c]c"},
      {"b", "abc", {}, "$$1 $", "a$1 $c"},
      {"b", "abc", {}, "$1$0$x", "a$1$0$xc"},  // no such group: the text stays
      {"(b)", "abc", {}, "$10", "ab0c"},       // no group 10: group 1, then "0"
      {"(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)", "abcdefghij", {}, "$10-$01-$1", "j-a-a"},
      {"(x)?b", "abc", {}, "[$1]", "a[]c"},  // an unset group is empty
      {"o", "foo", false, "0", "f0o"},
      {"x*", "ab", {}, "-", "-a-b-"},
      {"\\d", "a1b2", {}, "", "ab"},
      {"文", "中文字文", {}, "<$&>", "中<文>字<文>"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.pattern) + " over " + c.text);
    RegexObject object;
    ASSERT_TRUE(object.find_matches(Utf8{c.pattern}, Utf8{c.text}, {}, {}, c.find_all));
    EXPECT_EQ(utf8(object.replace_matches(Utf8{c.replacement})), c.want);
  }
  RegexObject object;
  ASSERT_TRUE(object.find_matches("\\d", "a1b2"));
  EXPECT_EQ(object.replace_matches(), "ab");
}

TEST(RegexObject, CopySharesTheMatchesAndKeepsItsOwnSearchedText) {
  RegexObject original;
  ASSERT_TRUE(original.find_matches("(\\d)", Utf8{"中1文2"}));
  RegexObject copy = original.copy();
  ASSERT_TRUE(original.find_matches("x", "xyz"));

  int32_t position = 0;
  EXPECT_EQ(copy.match_count(), 2);
  EXPECT_EQ(copy.submatch_text(2, 1, &position), "2");
  EXPECT_EQ(position, 5);
  EXPECT_EQ(copy.current_pattern(), "(\\d)");
  EXPECT_EQ(utf8(copy.replace_matches("#")), "中#文#");
  EXPECT_EQ(original.match_count(), 1);
  EXPECT_EQ(original.replace_matches("-"), "-yz");
}

}  // namespace

}  // namespace regex
