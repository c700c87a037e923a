#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "demo_forum/board_threads.h"
#include "text/text.h"

namespace demo_forum {

// The board listing pages "/forum-98-N.html", N from 1 to kListingPageCount.

// The most rows a listing page is asked for at once, e.g. by a benchmark.
inline constexpr int32_t kMaxListingRows = 20000;

// The board thread indexes page lists, in order: its 20 threads (the last page fewer), or with
// rows given (clamped to 1..kMaxListingRows) that many, from the page's first thread on and
// starting again at the board's first thread after the last. Pages outside 1..kListingPageCount
// list none.
std::vector<int32_t> listing_page_rows(int32_t page, std::optional<int32_t> rows = {});

// The link a listing row writes for its thread, relative to the forum:
// "thread-<tid>-1-<page>.html"; and the address it leads to, base_url + "/" + that link.
text::Text listing_thread_link(int32_t tid, int32_t page);
text::Text listing_thread_url(const text::Text& base_url, int32_t tid, int32_t page);

// The whole GBK listing page for a visitor who last came at last_visit (a Unix time): the
// frame, the board header, the pager with its page-count marker <span title="共 37 页"> above
// and below the list, on page 1 one announcement and the pinned threads (rows with the id
// "stickthread_<tid>"), then one row "normalthread_<tid>" per entry of
// listing_page_rows(page, rows). Each row's icon link is titled with the thread's states and
// "新窗口打开" ("关闭的主题 - 有新回复 - 新窗口打开"); threads replied to after last_visit have new
// replies. An anonymous thread shows "匿名" in place of its author link.
text::Text listing_page(const text::Text& base_url, const std::vector<BoardThread>& threads,
                        int32_t page, std::optional<int32_t> rows = {},
                        int64_t last_visit = kFirstVisitLastVisit);

}  // namespace demo_forum
