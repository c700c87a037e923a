#pragma once

#include <cstdint>
#include <vector>

#include "app/window_services.h"
#include "text/text.h"

// One thread as a page lists it (GBK): the title and the author as the page writes them, with
// their character references, and the thread's full address.
struct ThreadRow {
  Text title;
  Text url;
  Text author;
};

// Fills the emptied list with rows numbered from 1, moving the progress bar to the share done
// (truncated toward zero) after each, then ends the load's note with the row count, or with
// "没有找到相关内容" when there are none. Titles and authors show their character references
// decoded, e.g. "Tom&#039;s" as "Tom's", and a title cell has the whole title as its tooltip;
// the address is written as it stands. Returns the index of the last row appended, -1 if none.
int32_t fill_thread_list(WindowServices& window, const std::vector<ThreadRow>& rows);
