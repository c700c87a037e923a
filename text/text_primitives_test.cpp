/*
 * Table-driven GoogleTest cases for the text primitives, each table followed by a loop that names
 * its input through SCOPED_TRACE so a failing row can be found. The shared constants are two-byte
 * characters whose second byte equals an ASCII letter, dot or slash, plus the full-width space.
 * With them the tests check that search, replace, split, trim, lower-casing and number reading
 * keep to character boundaries. gbk_from_utf8 from the code-page module supplies GBK text written
 * as UTF-8 literals.
 */
#include "text/text_primitives.h"

#include <gtest/gtest.h>

#include <optional>

#include "text/code_page.h"

namespace text {

namespace {

// Double-byte characters whose second byte equals an ASCII letter, dot or slash. Scans take
// any byte of 0x80 or more together with the next one, so these never match "A", "." or "/".
const Text kTrailA = "\x81\x41";  // 丄
// Its second byte is '.', so splitting or replacing at "." must leave this character whole.
const Text kTrailDot = "\xC4\x2E";
// Its second byte is '/', which shows that a slash inside a character is no separator.
const Text kTrailSlash = "\xB0\x2F";
// The full-width blank that trim_blanks and remove_blanks drop and text_to_integer reads as a
// space.
const Text kFullWidthSpace = "\xA1\xA1";

TEST(FindInText, FindsFirstOccurrenceOnCharacterBoundaries) {
  struct Case {
    Text t, s;
    int32_t start;
    bool ignore_case;
    int32_t want;
  };
  // In the "abcabc" row the scan skips offsets 0 and 1 and finds "bc" at offset 4, position 5; in
  // the "x" + kTrailA row the sought trail byte 0x41 must match exactly even with case ignored.
  const Case kCases[] = {
      {"ab", "B", 1, true, 2},
      {"ab", "B", 1, false, -1},
      {"abcabc", "bc", 3, false, 5},
      {"abc", "a", 0, false, 1},  // a start below 1 searches from 1
      {"abc", "a", -7, false, 1},
      {"abc", "c", 4, false, -1},  // start beyond the text
      {"abc", "", 1, false, -1},   // nothing to look for
      {"", "a", 1, false, -1},
      {"\xD6\xD0!", "\xD0!", 1, false, -1},  // never starts inside a double-byte character
      {kTrailA + "b", "A", 1, true, -1},     // a trail byte is not a letter
      {kTrailA + "a", "a", 1, true, 3},
      {kTrailDot + ".", ".", 1, false, 3},
      {kTrailSlash + "/x", "/", 1, false, 3},
      {"x" + kTrailA, kTrailA, 1, true, 2},
      {"HELLO " + kTrailA, "hello", 1, true, 1},
      {"\xD6", "\xD6", 1, false, 1},  // a lead byte at the very end stands alone
  };
  for (const Case& c : kCases) {
    // PrintToString escapes bytes of 0x80 or more, so the trace stays readable.
    SCOPED_TRACE(testing::PrintToString(c.t) + " / " + testing::PrintToString(c.s));
    EXPECT_EQ(find_in_text(c.t, c.s, c.start, c.ignore_case), c.want);
  }
}

TEST(FindLastInText, FindsLastOccurrenceWhollyBeforeStart) {
  struct Case {
    Text t, s;
    std::optional<int32_t> start;
    bool ignore_case;
    int32_t want;
  };
  // With start 5 on "a.b.c" the limit is 4 bytes and the dot at position 4 still counts; with
  // start 4 it does not.
  const Case kCases[] = {
      {"a.b.c", ".", 4, false, 2},
      {"a.b.c", ".", std::nullopt, false, 4},
      {"a.b.c", ".", 5, false, 4},
      {"a.b.", ".", 4, false, 2},   // a dot in the final place is not before it
      {"abab", "ab", 4, false, 1},  // the second "ab" ends at 4, not before it
      {"abAB", "ab", std::nullopt, true, 3},
      {"abc", ".", std::nullopt, false, -1},
      {"a.b", ".", 1, false, -1},
      {kTrailDot + "x", ".", std::nullopt, false, -1},
      {"a." + kTrailDot, ".", std::nullopt, false, 2},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(c.t) + " / " + testing::PrintToString(c.s));
    EXPECT_EQ(find_last_in_text(c.t, c.s, c.start, c.ignore_case), c.want);
  }
}

TEST(ReplaceInText, ReplacesLeftToRightWithoutOverlap) {
  struct Case {
    Text t, s, r;
    int32_t start;
    std::optional<int32_t> count;
    bool match_case;
    Text want;
  };
  // The row with match_case false replaces all three spellings because matching folds ASCII case;
  // a start of 9 lies past the text, so nothing is replaced.
  const Case kCases[] = {
      {"aaa", "aa", "b", 1, std::nullopt, true, "ba"},
      {"a-b-c", "-", "", 1, std::nullopt, true, "abc"},
      {"a-b-c", "-", "+", 3, std::nullopt, true, "a-b+c"},
      {"a-b-c-d", "-", "+", 1, 2, true, "a+b+c-d"},
      {"a-b", "-", "+", 1, 0, true, "a-b"},
      {"Set-Cookie set-cookie SET-COOKIE", "Set-Cookie", "Set-Cookie", 1, std::nullopt, false,
       "Set-Cookie Set-Cookie Set-Cookie"},
      {"aA", "a", "x", 1, std::nullopt, true, "xA"},
      {"", "a", "x", 1, std::nullopt, true, ""},
      {"abc", "", "x", 1, std::nullopt, true, "abc"},
      {kTrailA + "A", "A", "z", 1, std::nullopt, true, kTrailA + "z"},
      {kTrailDot + ".", ".", "", 1, std::nullopt, true, kTrailDot},
      {"abc", "c", "x", 9, std::nullopt, true, "abc"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(c.t));
    EXPECT_EQ(replace_in_text(c.t, c.s, c.r, c.start, c.count, c.match_case), c.want);
  }
}

TEST(SplitAt, CutsBetweenSeparators) {
  struct Case {
    Text t, d;
    std::vector<Text> want;
  };
  // ";a;;b;" gives an empty piece before the first separator and one between the doubled
  // separators, but none after the last separator.
  const Case kCases[] = {
      {";a;;b;", ";", {"", "a", "", "b"}},
      {"a; b", "; ", {"a", "b"}},
      {"", ";", {}},
      {"abc", "", {"abc"}},
      {"abc", ";", {"abc"}},
      {";", ";", {""}},
      {"a" + kTrailDot + ".b", ".", {"a" + kTrailDot, "b"}},
      {"x" + kTrailSlash + "y", "/", {"x" + kTrailSlash + "y"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(c.t));
    // elements() yields the pieces as a vector, so they compare directly with the wanted list.
    EXPECT_EQ(split_at(c.t, c.d).elements(), c.want);
  }
}

// Byte counts, not characters: these pieces never look at lead bytes. join_texts accepts Text
// values and string literals alike.
TEST(TextPieces, CutByByteCounts) {
  EXPECT_EQ(left_part("abc", 2), "ab");
  EXPECT_EQ(left_part("abc", 9), "abc");
  EXPECT_EQ(left_part("abc", 0), "");
  EXPECT_EQ(left_part("abc", -1), "");
  EXPECT_EQ(right_part("abc", 2), "bc");
  EXPECT_EQ(right_part("abc", 9), "abc");
  EXPECT_EQ(right_part("abc", -3), "");
  EXPECT_EQ(middle_part("abcde", 2, 3), "bcd");
  EXPECT_EQ(middle_part("abcde", 4, 9), "de");
  EXPECT_EQ(middle_part("abcde", 0, 2), "");
  EXPECT_EQ(middle_part("abcde", 6, 1), "");
  EXPECT_EQ(middle_part("abcde", 1, 0), "");
  EXPECT_EQ(join_texts(Text("a"), "b", Text()), "ab");
  EXPECT_EQ(char_of_code(65), "A");
  EXPECT_EQ(char_of_code(0), "");
  EXPECT_EQ(char_of_code(0xD6), "\xD6");
}

TEST(Blanks, OnlySpaceAndFullWidthSpaceAreBlanks) {
  struct Case {
    Text t, trimmed, removed;
  };
  // Tab, CR and LF are white space for text_to_integer but not blanks here, so the row that holds
  // them stays whole.
  const Case kCases[] = {
      {"  a b  ", "a b", "ab"},
      {kFullWidthSpace + "a" + kFullWidthSpace, "a", "a"},
      {"\ta\r\n", "\ta\r\n", "\ta\r\n"},
      {"   ", "", ""},
      {"", "", ""},
      // A1 A1 split across two characters (B0 A1, A1 B0) is not a full-width space.
      {"\xB0\xA1\xA1\xB0", "\xB0\xA1\xA1\xB0", "\xB0\xA1\xA1\xB0"},
      {"\xB0\x20 x", "\xB0\x20 x", "\xB0\x20x"},  // a trail byte 0x20 is not a blank
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(c.t));
    EXPECT_EQ(trim_blanks(c.t), c.trimmed);
    EXPECT_EQ(remove_blanks(c.t), c.removed);
  }
  EXPECT_EQ(spaces_text(3), "   ");
  EXPECT_EQ(spaces_text(0), "");
  EXPECT_EQ(spaces_text(-2), "");
}

TEST(LowerCaseText, FoldsAsciiCapitalsButNeverTrailBytes) {
  EXPECT_EQ(lower_case_text("HTTP://Shop.COM"), "http://shop.com");
  EXPECT_EQ(lower_case_text(kTrailA + "A"), kTrailA + "a");
  // Through gbk_from_utf8 the Chinese characters become two-byte GBK characters, which must come
  // back unchanged.
  EXPECT_EQ(lower_case_text(gbk_from_utf8("中文AB")), gbk_from_utf8("中文ab"));
}

TEST(TextToInteger, ReadsLeadingDecimalNumber) {
  struct Case {
    Text t;
    int32_t want;
  };
  // "- 5" gives 0 because the blank after the sign ends the digits at once; "99999999999"
  // saturates at the 32-bit maximum.
  const Case kCases[] = {
      {"12abc", 12},
      {" 7", 7},
      {"-5", -5},
      {"+8", 8},
      {"\t\n 42", 42},
      {"abc", 0},
      {"", 0},
      {"- 5", 0},
      {"007", 7},
      {"99999999999", 2147483647},
      {"-99999999999", -2147483647 - 1},
      {"\xA3\xB1\xA3\xB2", 12},                  // full-width digits
      {"\xA3\xAD\xA3\xB3", -3},                  // full-width minus
      {kFullWidthSpace + "\xA3\xB9" + "9", 99},  // full-width space, then mixed digits
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(c.t));
    EXPECT_EQ(text_to_integer(c.t), c.want);
  }
}

TEST(WholeTextToInteger, TakesAPlainDecimalIntegerAndNothingElse) {
  struct Case {
    std::string_view t;
    std::optional<int32_t> want;
  };
  // Unlike text_to_integer, a leading blank, a plus sign, trailing bytes or a full-width digit
  // gives none here, and 2147483648 is rejected rather than clamped.
  const Case kCases[] = {
      {"8098", 8098}, {"-1", -1},         {"0", 0},         {"2147483647", 2147483647},
      {"", {}},       {" 1", {}},         {"1 ", {}},       {"+1", {}},
      {"1x", {}},     {"2147483648", {}}, {"\xA3\xB1", {}},  // a full-width digit is no digit here
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.t);
    EXPECT_EQ(whole_text_to_integer(c.t), c.want);
  }
}

TEST(NumberToText, WritesPlainDecimals) {
  EXPECT_EQ(number_to_text(2.0), "2");
  EXPECT_EQ(number_to_text(-1.0), "-1");
  // Checks that a value past the 32-bit range still prints as a plain integer, since %.13g has
  // room for its 10 digits.
  EXPECT_EQ(number_to_text(2147483648.0), "2147483648");
  EXPECT_EQ(number_to_text(0.5), "0.5");
  EXPECT_EQ(number_to_text(int32_t{-7}), "-7");
  EXPECT_EQ(number_to_text(int64_t{1} << 40), "1099511627776");
}

TEST(HexOf, UpperCaseWithoutLeadingZeros) {
  EXPECT_EQ(hex_of(0), "0");
  EXPECT_EQ(hex_of(10), "A");
  EXPECT_EQ(hex_of(255), "FF");
  // -1 shows the unsigned 32-bit view of a negative value.
  EXPECT_EQ(hex_of(-1), "FFFFFFFF");
}

}  // namespace

}  // namespace text
