#include "regex/pcre2_search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/code_page.h"

namespace regex {

using text::encode_from_utf16;
using text::kUtf8CodePage;

namespace {

struct Found {
  std::vector<std::vector<size_t>> matches;  // each match's offsets
  SearchEnd end = SearchEnd::kComplete;

  bool operator==(const Found&) const = default;
};

template <typename Search>
Found found_by(Search search) {
  Found found;
  found.end = search([&](std::span<const size_t> offsets) {
    found.matches.emplace_back(offsets.begin(), offsets.end());
  });
  return found;
}

Found found_in_one_go(CompiledPattern& compiled, std::u16string_view text) {
  return found_by([&](const OnMatch& on_match) {
    return for_each_match(compiled, text, SearchedText::kDecodedGbk, true, on_match);
  });
}

Found found_in_parts(CompiledPattern& compiled, std::u16string_view text, size_t part_units) {
  return found_by([&](const OnMatch& on_match) {
    return for_each_match_in_parts(compiled, text, part_units, on_match);
  });
}

// However a text is cut into parts, the parts searched side by side give the matches one search
// gives: matches that run across parts, attempts from a part's start that find what the whole
// search never does, empty matches, look-behind and line starts.
TEST(Pcre2Search, ASearchInPartsFindsTheMatchesOfOneSearch) {
  struct Case {
    std::u16string pattern;
    std::u16string text;
    size_t matches;  // as one search finds them
  };
  const Case kCases[] = {
      {u"\\d+", u"ab12cd345ef6", 3},
      {u"x*", u"axxbx", 5},
      {u"<[^>]*>", u"<long tag><b>c<dd>", 3},
      {u"a+b", u"aaaabaab", 2},
      {u"(?<=a)(b)|(c)", u"abab cbab", 4},
      {u"^\\w+$", u"ab\ncd\r\nef", 3},
      {u"新(?!窗口)(.)", u"新窗口新闻新新新", 2},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(encode_from_utf16(c.pattern, kUtf8CodePage));
    std::optional<CompiledPattern> compiled = compile(c.pattern, true, true, true);
    ASSERT_TRUE(compiled);
    const Found whole = found_in_one_go(*compiled, c.text);
    EXPECT_EQ(whole.matches.size(), c.matches);
    for (size_t part_units = 1; part_units <= c.text.size(); ++part_units) {
      EXPECT_EQ(found_in_parts(*compiled, c.text, part_units), whole) << part_units << " a part";
    }
  }
}

// A search in parts that runs into the engine's bound ends on it, after the matches before it,
// as one search does, whichever part meets the bound first: here the part from the middle of
// the tag finds two matches and then the bound, and the search meets it at the second of them.
TEST(Pcre2Search, ASearchInPartsEndsOnTheBoundOneSearchEndsOn) {
  std::optional<CompiledPattern> compiled = compile(u"ab|<[^>]*>|(?:a|aa)+c", false, false, true);
  ASSERT_TRUE(compiled);
  const std::u16string text =
      u"ab <" + std::u16string(20, u' ') + u"> ab ab " + std::u16string(60, u'a') + u" ab";
  const Found whole = found_in_one_go(*compiled, text);
  ASSERT_EQ(whole.end, SearchEnd::kBound);
  EXPECT_EQ(whole.matches.size(), 4u);
  for (const size_t part_units : {text.find(u'<') + 10, size_t{40}}) {
    EXPECT_EQ(found_in_parts(*compiled, text, part_units), whole) << part_units << " a part";
  }
}

// A page of a few megabytes is searched in parts: every row is found, once, in order.
TEST(Pcre2Search, ALargeTextGivesEveryMatchOnce) {
  const std::u16string row = u"<tr><td>title</td><td>新 42</td></tr>\r\n";
  constexpr size_t kRows = 40'000;
  std::u16string page;
  for (size_t i = 0; i < kRows; ++i) page += row;
  ASSERT_GE(page.size(), size_t{1} << 20);
  std::optional<CompiledPattern> compiled = compile(u"<td>新 (\\d+)</td>", true, true, true);
  ASSERT_TRUE(compiled);
  const Found found = found_in_one_go(*compiled, page);
  ASSERT_EQ(found.end, SearchEnd::kComplete);
  ASSERT_EQ(found.matches.size(), kRows);
  const size_t group_offset = row.find(u"42");
  for (size_t i = 0; i < kRows; ++i) {
    ASSERT_EQ(found.matches[i][2], i * row.size() + group_offset) << "row " << i;
  }
}

}  // namespace

}  // namespace regex
