#pragma once

#include "regex/regex_object.h"
#include "text/text.h"
#include "window/window_services.h"

namespace forum {

// When the forum refuses a request (a search too soon after the last, a board closed to
// guests), it answers with its message page instead of the page asked for. Such an answer is
// no page of rows: the window says the forum's words and keeps what it showed.

// The forum's message when page (GBK) is its message page, as plain GBK text: tags left out,
// character references decoded, runs of blanks made one space. Empty for any other page.
text::Text forum_message(regex::RegexObject& regex, const text::Text& page);

// The note reads "论坛提示：" and the message, and the bar stands at 0.
void show_forum_message(window::WindowServices& window, const text::Text& message);

}  // namespace forum
