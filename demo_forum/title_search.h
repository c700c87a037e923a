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

// One search the forum has run: its number, the keyword and the matching threads.
struct TitleSearch {
  int32_t searchid = 0;
  text::Text keyword;
  std::vector<const BoardThread*> hits;  // latest reply first
};

// The threads whose titles contain keyword, ASCII letters compared without case and never
// from the middle of a double-byte character, as indexes into threads. An empty keyword finds
// nothing.
std::vector<int32_t> title_search_hits(const std::vector<BoardThread>& threads,
                                       const text::Text& keyword);

// The number of result pages for hit_count threads; 1 when there are none.
int32_t search_page_count(size_t hit_count);

// The title as a result row writes it: escaped, then every place where the escaped keyword
// stands in it in the same letter case wrapped in the forum's highlighting,
// <strong><font color="#ff0000">...</font></strong>. Like the forum, it highlights within the
// escaped text, so a keyword can split a character reference ("lt" in "&lt;").
text::Text highlighted_title(const text::Text& title, const text::Text& keyword);

// "mod=forum&searchid=<id>&orderby=lastpost&ascdesc=desc&searchsubmit=yes", the query every
// result page address starts with.
text::Text search_query(int32_t searchid);

// Where the answer to the search form sends the browser: the first result page.
text::Text first_result_url(const text::Text& base_url, const TitleSearch& search);

// The address a result row's thread link leads to, as a browser reads it (plain "&"):
// base_url + "/forum.php?mod=viewthread&tid=<tid>&highlight=<percent-encoded keyword>". The row
// writes the link relative to the forum, each "&" as "&amp;".
text::Text result_thread_url(const text::Text& base_url, int32_t tid, const text::Text& keyword);

// The pager shows at most this many numbered pages around the current one.
inline constexpr int32_t kPagerPages = 10;

// Result page `page` (clamped to 1..search_page_count) of search: the frame, the search form,
// one row per hit with the keyword highlighted and the author (or "匿名") in the row's second
// <span>, and below them one pager (none for a single page). The pager links pages by number
// around the current one, at most kPagerPages of them with the current one unlinked, and
// "previous" and "next" links with a class attribute after the number. Beyond kPagerPages
// pages it also links the first ("1 ...") and the last page ("... N") and states the count,
// <span title="共 N 页">.
text::Text search_result_page(const text::Text& base_url, const TitleSearch& search, int32_t page);

}  // namespace demo_forum
