#include "demo_forum/demo_site.h"

#include "demo_forum/listing_page.h"

namespace demo_forum {

using text::Text;

DemoSite build_demo_site(const Text& base_url) {
  DemoSite site{base_url, board_threads(), pinned_threads(), other_board_threads(), {}};
  site.listing_pages.reserve(kListingPageCount);
  for (int32_t page = 1; page <= kListingPageCount; ++page) {
    site.listing_pages.push_back(listing_page(base_url, site.threads, page));
  }
  return site;
}

const BoardThread* find_thread(const DemoSite& site, int32_t tid) {
  for (const auto* threads : {&site.threads, &site.pinned, &site.other_threads}) {
    for (const BoardThread& thread : *threads) {
      if (thread.tid == tid) return &thread;
    }
  }
  return nullptr;
}

}  // namespace demo_forum
