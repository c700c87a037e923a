/*
 * Turns the text of a paging group's page box and total label into page numbers through the window
 * services. known_total is the one bound they share: requested_page caps the box's number at it
 * before a load, and show_paging_buttons compares the loaded page with it afterwards.
 */
#include "forum/page_box.h"

#include <optional>

#include "text/text_primitives.h"

namespace forum {

using text::number_to_text;
using text::text_to_integer;
using window::Control;
using window::Property;
using window::WindowServices;

namespace {

// The page total the label shows; none while it is empty or reads no page.
std::optional<int32_t> known_total(const WindowServices& window, const PagingControls& paging) {
  const int32_t total = text_to_integer(window.read_text(paging.total, Property::kText));
  // A label reading 0 or less counts as no total, so nothing is capped at it.
  return total >= 1 ? std::optional<int32_t>(total) : std::nullopt;
}

}  // namespace

void step_page_box(WindowServices& window, Control box, double step) {
  const int32_t page = text_to_integer(window.read_text(box, Property::kText));
  window.write_text(box, Property::kText, number_to_text(static_cast<double>(page) + step));
}

int32_t requested_page(const WindowServices& window, const PagingControls& paging) {
  int32_t page = text_to_integer(window.read_text(paging.page_box, Property::kText));
  if (const std::optional<int32_t> total = known_total(window, paging); total && page > *total) {
    page = *total;
  }
  // The floor comes last: box "9" with total "5" gives 5, and box "-3" gives 1.
  return page < 1 ? 1 : page;
}

void show_paging_buttons(WindowServices& window, const PagingControls& paging, int32_t page) {
  const std::optional<int32_t> total = known_total(window, paging);
  window.set_enabled(paging.previous, page > 1);
  window.set_enabled(paging.next, !total || page < *total);
}

}  // namespace forum
