#pragma once

#include <cstdint>
#include <vector>

#include "demo_forum/board_threads.h"
#include "text/text.h"

namespace demo_forum {

// The forum's title search: the form posted to "/search.php?searchsubmit=yes" creates a search
// with a number of its own, whose result pages list ten threads each. All texts are GBK.

inline constexpr char kFormHash[] = "d2f09c7e";
inline constexpr int32_t kResultsPerPage = 10;

// One search the forum has run: its number, the keyword and the matching board threads.
struct TitleSearch {
  int32_t searchid = 0;
  text::Text keyword;
  std::vector<int32_t> hits;  // board thread indexes, latest reply first
};

// The board threads whose titles contain keyword, ASCII letters compared without case and never
// from the middle of a double-byte character. An empty keyword finds nothing.
std::vector<int32_t> title_search_hits(const std::vector<BoardThread>& threads,
                                       const text::Text& keyword);

// The number of result pages for hit_count threads; 1 when there are none.
int32_t search_page_count(size_t hit_count);

// A title cut around the first occurrence of keyword (found as title_search_hits finds it).
// Only that occurrence is highlighted, so the three parts joined give the title back. All empty
// when keyword does not occur.
struct HighlightedTitle {
  text::Text before;
  text::Text keyword;  // as it stands in the title, e.g. "JSON" for the keyword "json"
  text::Text after;
};
HighlightedTitle highlight_title(const text::Text& title, const text::Text& keyword);

// "mod=forum&searchid=<id>&orderby=lastpost&ascdesc=desc&searchsubmit=yes", the query every
// result page address starts with.
text::Text search_query(int32_t searchid);

// Where the answer to the search form sends the browser: the first result page.
text::Text first_result_url(const text::Text& base_url, const TitleSearch& search);

// The address a result row's thread link leads to, as a browser reads it (plain "&"):
// base_url + "/forum.php?mod=viewthread&tid=<tid>&highlight=<percent-encoded keyword>". The row
// writes the link relative to the forum, each "&" as "&amp;".
text::Text result_thread_url(const text::Text& base_url, int32_t tid, const text::Text& keyword);

// Result page `page` (clamped to 1..search_page_count) of search: the frame, the search form,
// one row per hit with the keyword highlighted and the author (or "匿名") in the row's second
// <span>, and below them one pager (none for a single
// page) with a plain numbered link "...&amp;page=N\">" for every other page, a "previous" and a
// "next" link whose class attribute follows the page number.
text::Text search_result_page(const text::Text& base_url, const std::vector<BoardThread>& threads,
                              const TitleSearch& search, int32_t page);

}  // namespace demo_forum
