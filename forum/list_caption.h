#pragma once

#include <cstdint>

#include "text/text.h"
#include "window/window_services.h"

namespace forum {

// The caption over the list says which list it shows, for the eye and for a screen reader:
// "主页第 3 页，共 37 页", or "搜索“源码”的结果第 2 页，共 18 页". A caption is written only once
// a page has come: a load that fails leaves the list and its caption as they were.

// Listing page `page` of the board, with the total the listing's total label holds, if any.
void show_listing_caption(window::WindowServices& window, int32_t page);

// Result page `page` of `pages` of the search for keyword (GBK, as typed); no pages: a search
// without results. A keyword longer than a caption can show is cut, ending in "…".
void show_search_caption(window::WindowServices& window, const text::Text& keyword, int32_t page,
                         int32_t pages);

}  // namespace forum
