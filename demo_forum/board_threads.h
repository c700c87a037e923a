#pragma once

#include <cstdint>
#include <vector>

#include "text/text.h"

// The threads of the demo forum's board 98. They come from a fixed seed, so every run, test and
// benchmark sees the same board.

inline constexpr int32_t kBoardId = 98;
inline constexpr int32_t kListingPageCount = 37;
inline constexpr int32_t kThreadsPerListingPage = 20;
// 36 full listing pages and 13 threads on the last one.
inline constexpr int32_t kBoardThreadCount = 733;

// One thread as the forum stores it. Texts are GBK and unescaped: a title may hold &, ", <, >
// and ', which the pages write as entities.
struct BoardThread {
  int32_t tid = 0;
  Text title;
  Text author;
  int32_t author_uid = 0;
  Text author_color;  // the author's user-group colour, e.g. "#FF6600"
  Text posted_on;     // "2023-6-2"
  Text last_post_at;  // "2023-6-18 23:41"
  Text last_poster;
  int32_t replies = 0;
  int32_t views = 0;
  bool has_attachment = false;
  bool is_digest = false;
  Text title_color;  // empty, or the colour a moderator gave the title
};

// The board's kBoardThreadCount threads, latest reply first, identical on every call. Thread
// numbers are distinct.
std::vector<BoardThread> board_threads();

// The threads pinned above the listing on page 1; they are announcements, not board rows.
std::vector<BoardThread> pinned_threads();
