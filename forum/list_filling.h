#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "regex/regex_object.h"
#include "text/text.h"
#include "window/window_services.h"

namespace forum {

// One thread as a page lists it (GBK): the title and the author as the page writes them, with
// their character references, and the thread's full address; then what the row tells besides,
// each empty when the page gives none.
struct ThreadRow {
  text::Text title;
  text::Text url;
  text::Text author;
  text::Text replies = {};  // at most nine digits
  text::Text views = {};
  // The last reply's time as the page shows it ("2014-1-20 23:49", "3&nbsp;天前"), the same
  // time written to sort by (see time_sort_key), and who wrote it.
  text::Text last_reply = {};
  text::Text last_reply_key = {};
  text::Text last_poster = {};
  text::Text marks = {};  // see thread_marks
};

// A page lists far fewer threads than this (20 to 50); a hostile one could hold millions, each
// costing the list its memory and time.
inline constexpr int32_t kMostListedRows = 10'000;

// The threads a page lists: the first kMostListedRows matches of pattern, each read by row_of
// from the regex's groups, how many matches the page held, and whether the search read the
// whole page. A page built to exhaust the search's bounds ends it early: the threads found
// before the bound are still rows.
struct FoundThreads {
  std::vector<ThreadRow> rows;
  int32_t found = 0;
  bool complete = true;
};
[[nodiscard]] FoundThreads find_threads(
    regex::RegexObject& regex, const text::Text& pattern, std::shared_ptr<const text::Text> page,
    const std::function<ThreadRow(regex::RegexObject& regex, int32_t match)>& row_of);

// Fills the emptied list with rows numbered from 1, moving the progress bar to the share done
// (truncated toward zero) after each, then ends the load's note with the row count, or with
// "没有找到相关内容" when there are none; when the page held more threads than were listed, or
// could not be read to its end, the note says so. Titles and authors show their character
// references decoded, e.g. "Tom&#039;s" as "Tom's", and their bidirectional controls written
// out, and a title cell has the whole title as its tooltip; the address is written as it
// stands. The counts sort as numbers and the last reply by its time; its cell's tooltip names
// the last poster. A row whose thread was visited shows so. Returns the index of the last row
// appended, -1 if none.
int32_t fill_thread_list(window::WindowServices& window, const FoundThreads& threads);

}  // namespace forum
