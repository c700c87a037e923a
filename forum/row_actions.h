#pragma once

#include <cstddef>

#include "forum/forum_context.h"
#include "text/text.h"

namespace forum {

// Actions on the selected thread rows: their addresses opened in the browser or copied.

// The most threads opened at once: each starts a browser tab, or a browser.
inline constexpr size_t kMostOpenedAtOnce = 20;

// Pops up the row menu, its items usable only while a row is selected; the chosen item runs its
// own handler afterwards.
void show_row_menu(ForumContext& forum);

// Opens the selected rows' addresses with the user's default browser, the first
// kMostOpenedAtOnce of them, and shows each thread opened as visited; nothing without a row.
void open_selected_url(ForumContext& forum);

// Puts the selected rows' addresses on the clipboard, one a line, and says so; nothing without
// a row.
void copy_selected_url(ForumContext& forum);

// The same with "title<TAB>address" lines.
void copy_selected_titles_and_urls(ForumContext& forum);

// The list's keys: Enter opens the selected rows' addresses, the Menu key and Shift+F10 pop up
// the row menu, Ctrl+C copies the addresses; other keys do nothing.
void list_key_down(ForumContext& forum, int32_t key_code, int32_t modifiers);

// Hands an http or https address to the user's default browser. Anything else starts nothing,
// since a page could put any text in a row: an empty text (no row) says nothing, another
// scheme or an address too long for a browser's command line says why in the note. The note
// then names the address handed over, or the one no browser could be started for, so the user
// can copy it.
void open_url(window::WindowServices& window, const text::Text& url);

}  // namespace forum
