#pragma once

#include <cstdint>
#include <vector>

#include "demo_forum/board_threads.h"
#include "text/text.h"

namespace demo_forum {

// Everything the demo forum serves, built once at start for one base URL, since every page
// links its threads with absolute addresses.
struct DemoSite {
  text::Text base_url;                     // scheme and host, no trailing slash
  std::vector<BoardThread> threads;        // board_threads()
  std::vector<BoardThread> pinned;         // pinned_threads()
  std::vector<BoardThread> other_threads;  // other_board_threads()
  std::vector<text::Text> listing_pages;   // listing page N at index N - 1, GBK bytes
};

DemoSite build_demo_site(const text::Text& base_url);

// The thread numbered tid, of the board, pinned or of the other board; nullptr when the forum has
// none.
const BoardThread* find_thread(const DemoSite& site, int32_t tid);

// The threads a title search for keyword (GBK) finds, latest reply first: those of the boards
// named in boards (board numbers as texts, e.g. "98"), or of every board when it names none.
std::vector<const BoardThread*> search_hits(const DemoSite& site, const text::Text& keyword,
                                            const std::vector<text::Text>& boards);

}  // namespace demo_forum
