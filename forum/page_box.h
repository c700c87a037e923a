#pragma once

#include "app/window_services.h"

// The page boxes of the listing and the search, each with its "上一页" button.

// Adds step to the page number the box reads (its text as an integer, so free text reads 0),
// in floating point, and writes the sum back as plain decimal text.
void step_page_box(WindowServices& window, Control box, double step);

// Disables the "previous" button when the box reads exactly "1".
void disable_previous_on_page_one(WindowServices& window, Control box, Control previous_button);
