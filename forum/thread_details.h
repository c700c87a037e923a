#pragma once

#include "text/text.h"

namespace forum {

// What a row says about its thread besides title, address and author, read from the pieces a
// row pattern cuts out of the page. Every text here is GBK, every piece bounded by the pattern
// that cut it.

// written without the blanks, tabs and line ends around it, as a cell shows a piece of a page.
text::Text trimmed(const text::Text& written);

// A reply or view count as the page writes it: the digits, blanks around them dropped, or
// empty for anything else ("-" for a moved thread, a number of more than nine digits).
text::Text count_of(const text::Text& written);

// "2014-1-20 23:49" (the clock optional) as "2014-01-20 23:49", which sorts as text in the
// order of time; empty for anything else, e.g. "3&nbsp;天前".
text::Text time_sort_key(const text::Text& written);

// The thread's marks in the order the board shows them, separated by blanks: the type label
// in brackets ("[网络通信]"), "精华", "高亮", then the states of the icon title ("关闭", "投票",
// "新回复", ...). icon_states is the icon title before "新窗口打开" ("关闭的主题 - 有新回复 - "),
// before_title the row from the icon link to the title link's class, after_title the row from
// the title link's end to the author. Empty for a thread without marks.
text::Text thread_marks(const text::Text& icon_states, const text::Text& before_title,
                        const text::Text& after_title);

// The thread number in a thread's address ("thread-123-1-1.html", "...&tid=123&..."), at most
// nine digits; empty when there is none.
text::Text thread_id_of(const text::Text& url);

}  // namespace forum
