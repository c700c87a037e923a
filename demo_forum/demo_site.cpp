/*
 * Builds the site the demo forum serves and answers thread lookups and title searches over it.
 * build_demo_site copies the board, pinned and other-board thread lists into a DemoSite and
 * renders every listing page up front. find_thread and search_hits only read those lists and
 * return pointers into them, so the pointers live only as long as that DemoSite and its vectors.
 */
#include "demo_forum/demo_site.h"

#include <algorithm>
#include <string>

#include "demo_forum/listing_page.h"
#include "demo_forum/title_search.h"

namespace demo_forum {

using text::Text;

DemoSite build_demo_site(const Text& base_url) {
  // listing_pages starts empty and is filled below from site.threads, so the pages list the site's
  // own copy of the board threads.
  DemoSite site{base_url, board_threads(), pinned_threads(), other_board_threads(), {}};
  site.listing_pages.reserve(kListingPageCount);
  for (int32_t page = 1; page <= kListingPageCount; ++page) {
    site.listing_pages.push_back(listing_page(base_url, site.threads, page));
  }
  return site;
}

const BoardThread* find_thread(const DemoSite& site, int32_t tid) {
  // Looks in the board, pinned and other-board lists in that order; the first thread with the tid
  // is returned.
  for (const auto* threads : {&site.threads, &site.pinned, &site.other_threads}) {
    for (const BoardThread& thread : *threads) {
      if (thread.tid == tid) return &thread;
    }
  }
  return nullptr;
}

std::vector<const BoardThread*> search_hits(const DemoSite& site, const Text& keyword,
                                            const std::vector<Text>& boards) {
  const auto searched = [&boards](int32_t fid) {
    return boards.empty() ||
           std::find(boards.begin(), boards.end(), std::to_string(fid)) != boards.end();
  };
  std::vector<const BoardThread*> hits;
  // Pinned threads are not searched, only the board and the other board.
  for (const std::vector<BoardThread>* threads : {&site.threads, &site.other_threads}) {
    for (const int32_t i : title_search_hits(*threads, keyword)) {
      // title_search_hits returns indexes into the vector it was given, so each index is resolved
      // against that same vector.
      if (searched((*threads)[i].fid)) hits.push_back(&(*threads)[i]);
    }
  }
  // stable_sort keeps the order title_search_hits gave, board before other board, among hits with
  // equal last_post_time.
  std::stable_sort(hits.begin(), hits.end(), [](const BoardThread* a, const BoardThread* b) {
    return a->last_post_time > b->last_post_time;
  });
  return hits;
}

}  // namespace demo_forum
