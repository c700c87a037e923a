#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

#include "text/text.h"

namespace demo_forum {

// The threads of the demo forum's board 98. They come from a fixed seed, so every run, test and
// benchmark sees the same board.

inline constexpr int32_t kBoardId = 98;
// The board next to it, whose few threads only a search over every board finds.
inline constexpr int32_t kOtherBoardId = 97;
inline constexpr int32_t kListingPageCount = 37;
inline constexpr int32_t kThreadsPerListingPage = 20;
// 36 full listing pages and 13 threads on the last one.
inline constexpr int32_t kBoardThreadCount = 733;

// The forum's clock stands still at the time its pages show, 2023-6-19 00:12 in GMT+8, as a
// Unix time.
inline constexpr int64_t kForumNow = std::chrono::duration_cast<std::chrono::seconds>(
                                         (std::chrono::sys_days{std::chrono::year{2023} / 6 / 19} +
                                          std::chrono::minutes{12} - std::chrono::hours{8})
                                             .time_since_epoch())
                                         .count();
// A visitor without a last-visit cookie is taken to have last come an hour ago, as the forum
// does; it then keeps this in the cookie.
inline constexpr int64_t kFirstVisitLastVisit = kForumNow - 3600;

// A thread that is more than a discussion; the forum names each kind in the row's icon title.
enum class ThreadSpecial : int32_t { kNone, kPoll, kTrade, kReward, kActivity, kDebate };

// One thread as the forum stores it. Texts are GBK and unescaped: a title may hold &, ", <, >
// and ', which the pages write as entities.
struct BoardThread {
  int32_t tid = 0;
  int32_t fid = kBoardId;  // the board the thread stands in
  text::Text title;
  text::Text author;  // empty for a thread posted anonymously
  int32_t author_uid = 0;
  text::Text author_color;  // the author's user-group colour, e.g. "#FF6600"; empty when anonymous
  text::Text posted_on;     // "2023-6-2"
  text::Text posted_at;     // "2023-6-2 14:05", the same day with the clock
  text::Text last_post_at;  // "2023-6-18 23:41"
  int64_t last_post_time = 0;  // the same moment as a Unix time
  text::Text last_poster;
  int32_t replies = 0;
  int32_t views = 0;
  bool has_attachment = false;
  bool is_digest = false;
  text::Text title_color;  // empty, or the colour a moderator gave the title
  text::Text type_label;   // the thread's type on the board, "网络通信"; empty for none
  bool closed = false;
  ThreadSpecial special = ThreadSpecial::kNone;
  // 0 for a board row; 1, 2 and 3 pin the thread above the rows of its board, of every board
  // in its category, and of every board.
  int32_t display_order = 0;
};

// The threads of board kOtherBoardId, latest reply first. Their titles hold keywords that the
// board's own titles hold too ("源码", "JSON", "json"), so a search over every board lists them
// among the board's threads.
std::vector<BoardThread> other_board_threads();

// Whether a visitor who last came at last_visit (a Unix time) sees the thread marked as having
// new replies: it was replied to since.
bool has_new_replies(const BoardThread& thread, int64_t last_visit);

// The name the pages show for the thread's author: "匿名" for an anonymous thread.
text::Text shown_author(const BoardThread& thread);

// A time (a Unix time) as the forum shows it beside the forum's clock: within the hour
// "N 分钟前", then "昨天 HH:MM", "前天 HH:MM" and "N 天前" up to a week back, written with
// "&nbsp;" and inside <span title="full time">; an older one as full_time itself.
text::Text shown_time(int64_t unix_time, const text::Text& full_time);

// The board's kBoardThreadCount threads, latest reply first, identical on every call. Thread
// numbers are distinct. The first few were replied to within the last hour; some are closed,
// polls and the like, or anonymous, on page 1 and further on, at a page's end too. Most have a
// type; page 1 has a digest and a highlighted thread, and more come further on.
std::vector<BoardThread> board_threads();

// The threads pinned above the listing on page 1, most widely pinned first; they are
// announcements, not board rows. One is closed and one has new replies for a first visit.
std::vector<BoardThread> pinned_threads();

}  // namespace demo_forum
