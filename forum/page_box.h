#pragma once

#include <cstdint>

#include "window/window_services.h"

namespace forum {

// The paging controls of the listing and of the search: a page box, the label with the page
// total (empty while unknown) and the two stepping buttons.
struct PagingControls {
  window::Control page_box;
  window::Control total;
  window::Control previous;
  window::Control next;
};

inline constexpr PagingControls kListingPaging{
    window::Control::kListingPageBox, window::Control::kListingTotalLabel,
    window::Control::kListingPreviousButton, window::Control::kListingNextButton};
inline constexpr PagingControls kSearchPaging{
    window::Control::kSearchPageBox, window::Control::kSearchTotalLabel,
    window::Control::kSearchPreviousButton, window::Control::kSearchNextButton};

// Adds step to the page number the box reads (its text as an integer, so free text reads 0),
// in floating point, and writes the sum back as plain decimal text.
void step_page_box(window::WindowServices& window, window::Control box, double step);

// The page a load asks for: the box's number, raised to 1 and lowered to the total when the
// total is known.
int32_t requested_page(const window::WindowServices& window, const PagingControls& paging);

// After a load of page: "上一页" usable exactly above page 1, "下一页" exactly below the known
// total (and while the total is unknown).
void show_paging_buttons(window::WindowServices& window, const PagingControls& paging,
                         int32_t page);

}  // namespace forum
