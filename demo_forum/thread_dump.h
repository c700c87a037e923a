#pragma once

#include <string>

#include "demo_forum/demo_site.h"
#include "text/text.h"

namespace demo_forum {

// What the forum holds, as JSON, so that a test of a client can take the rows it expects from
// the forum's own data instead of reading them out of the pages again. Texts are UTF-8; thread
// addresses are the ones a browser reads, under site.base_url.

// The board's threads in the order its listing pages show them: an array of
// {"page", "tid", "url", "title", "author", "replies", "views", "new_replies"}, where author is
// the name the page shows ("匿名" for an anonymous thread) and new_replies says whether a first
// visit sees the thread marked as having new replies.
std::string listing_threads_json(const DemoSite& site);

// The threads a title search of the board for keyword (GBK) lists, in the order of its result
// pages: an array of {"page", "tid", "url", "title"}.
std::string search_hits_json(const DemoSite& site, const text::Text& keyword);

}  // namespace demo_forum
