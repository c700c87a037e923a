#pragma once

#include "forum/forum_context.h"
#include "text/text.h"

namespace forum {

// Actions on the selected thread row: its address opened in the browser or copied.

// Pops up the row menu, its items usable only while a row is selected; the chosen item runs its
// own handler afterwards.
void show_row_menu(ForumContext& forum);

// Opens the selected row's address with the user's default handler; nothing without a row.
void open_selected_url(ForumContext& forum);

// Puts the selected row's address on the clipboard and says so; nothing without a row.
void copy_selected_url(ForumContext& forum);

// The list's keys: Enter opens the selected row's address, the Menu key and Shift+F10 pop up
// the row menu, Ctrl+C copies the address; other keys do nothing.
void list_key_down(ForumContext& forum, int32_t key_code, int32_t modifiers);

// Hands an http or https address to the user's default browser. Anything else starts nothing,
// since a page could put any text in a row: an empty text (no row) says nothing, another
// scheme or an address too long for a browser's command line says why in the note. The note
// then names the address handed over, or the one no browser could be started for, so the user
// can copy it.
void open_url(window::WindowServices& window, const text::Text& url);

}  // namespace forum
