#pragma once

#include <memory>

#include "forum/forum_site.h"
#include "regex/regex_object.h"
#include "text/text.h"
#include "window/window_services.h"

namespace forum {

// A forum reached under one address may write its thread links with another: given as
// "http://localhost:8098", its pages link "http://127.0.0.1:8098/thread-1-1-1.html". Rows never
// point at another host, so such a page lists nothing; the note then names the address the page
// uses, "论坛页面中的帖子地址为 …，与所给地址不一致", instead of saying nothing was found. A page
// whose thread links all name site's address, or that has none, leaves the note as it is.
void show_foreign_thread_links(const Site& site, window::WindowServices& window,
                               regex::RegexObject& regex,
                               const std::shared_ptr<const text::Text>& page);

}  // namespace forum
