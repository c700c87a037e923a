#pragma once

#include "demo_forum/board_threads.h"
#include "text/text.h"

namespace demo_forum {

// The frame every demo forum page shares: head, scripts, top bar, navigation with the quick
// search form, breadcrumbs and footer, as a board page of a real forum has them. Texts are GBK;
// base_url is the forum's scheme and host without a trailing slash.

// Everything from the doctype up to the start of the page's own content. title_html and
// breadcrumb_html are inserted as they are (already escaped).
text::Text page_top(const text::Text& base_url, const text::Text& title_html,
                    const text::Text& breadcrumb_html);

// Everything after the page's own content.
text::Text page_bottom();

// A forum notice page ("提示信息") showing message, e.g. for a search form that failed.
text::Text message_page(const text::Text& base_url, const text::Text& message);

// The page for an address the forum does not know.
text::Text not_found_page(const text::Text& base_url);

// The first post of a thread under its title.
text::Text thread_page(const text::Text& base_url, const BoardThread& thread);

}  // namespace demo_forum
