#pragma once

#include <cstdint>

#include "app/window_services.h"

// Appends a row whose first cell numbers it after the rows already in the list; returns the
// new row's index.
int32_t append_numbered_row(WindowServices& window);

// Moves the progress bar to the share of `done` rows out of `total`, truncated toward zero.
void show_fill_progress(WindowServices& window, int32_t done, int32_t total);

// Ends a fill: when the bar reads 100 it goes back to 0 and the note tells the row count.
// After a fill that added no rows the bar and the note keep what they showed.
void finish_fill(WindowServices& window, int32_t total);
