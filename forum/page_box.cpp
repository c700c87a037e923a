#include "forum/page_box.h"

#include "text/text_primitives.h"

void step_page_box(WindowServices& window, Control box, double step) {
  const int32_t page = text_to_integer(window.read_text(box, Property::kText));
  window.write_text(box, Property::kText, number_to_text(static_cast<double>(page) + step));
}

void disable_previous_on_page_one(WindowServices& window, Control box, Control previous_button) {
  if (texts_equal(window.read_text(box, Property::kText), "1")) {
    window.write_integer(previous_button, Property::kDisabled, 1);
  }
}
