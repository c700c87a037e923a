#pragma once

#include <cstdint>

#include "window/window_services.h"

// The paging controls of the listing and of the search: a page box, the label with the page
// total (empty while unknown) and the two stepping buttons.
struct PagingControls {
  Control page_box;
  Control total;
  Control previous;
  Control next;
};

inline constexpr PagingControls kListingPaging{
    Control::kListingPageBox, Control::kListingTotalLabel, Control::kListingPreviousButton,
    Control::kListingNextButton};
inline constexpr PagingControls kSearchPaging{Control::kSearchPageBox, Control::kSearchTotalLabel,
                                              Control::kSearchPreviousButton,
                                              Control::kSearchNextButton};

// Adds step to the page number the box reads (its text as an integer, so free text reads 0),
// in floating point, and writes the sum back as plain decimal text.
void step_page_box(WindowServices& window, Control box, double step);

// The page a load asks for: the box's number, raised to 1 and lowered to the total when the
// total is known. The box then reads that page, so it never names a page that was not asked for.
int32_t settle_requested_page(WindowServices& window, const PagingControls& paging);

// After a load of page: "上一页" usable exactly above page 1, "下一页" exactly below the known
// total (and while the total is unknown).
void show_paging_buttons(WindowServices& window, const PagingControls& paging, int32_t page);
