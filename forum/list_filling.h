#pragma once

#include <cstdint>
#include <vector>

#include "regex/regex_object.h"
#include "text/text.h"
#include "window/window_services.h"

namespace forum {

// One thread as a page lists it (GBK): the title and the author as the page writes them, with
// their character references, and the thread's full address.
struct ThreadRow {
  text::Text title;
  text::Text url;
  text::Text author;
};

// A page lists far fewer threads than this (20 to 50); a hostile one could hold millions, each
// costing the list its memory and time.
inline constexpr int32_t kMostListedRows = 10'000;

// The threads a page lists: the first kMostListedRows matches of pattern, each read by row_of
// from the regex's groups, how many matches the page held, and whether the search went through
// the whole page (a search stopped on a bound has no rows).
struct FoundThreads {
  std::vector<ThreadRow> rows;
  int32_t found = 0;
  bool read_whole = true;
};
FoundThreads find_threads(regex::RegexObject& regex, const text::Text& pattern,
                          const text::Text& page,
                          ThreadRow (*row_of)(regex::RegexObject& regex, int32_t match));

// Fills the emptied list with rows numbered from 1, moving the progress bar to the share done
// (truncated toward zero) after each, then ends the load's note with the row count, or with
// "没有找到相关内容" when there are none; when the page held more threads than were listed, the
// note says so. Titles and authors show their character references decoded, e.g. "Tom&#039;s"
// as "Tom's", and a title cell has the whole title as its tooltip; the address is written as it
// stands. Returns the index of the last row appended, -1 if none.
int32_t fill_thread_list(window::WindowServices& window, const FoundThreads& threads);

}  // namespace forum
