#pragma once

#include <cstdint>

#include "app/window_event_handlers.h"

// Handlers that do nothing, for running the window before the forum handlers are plugged in.
class IdleEventHandlers final : public WindowEventHandlers {
 public:
  void show_board_page_count() override {}
  void load_listing_page() override {}
  void previous_listing_page() override {}
  void next_listing_page() override {}
  void listing_page_key_down(int32_t, int32_t) override {}
  void run_title_search() override {}
  void next_search_page() override {}
  void previous_search_page() override {}
  void search_page_key_down(int32_t, int32_t) override {}
  void show_row_menu() override {}
  void open_selected_url() override {}
  void copy_selected_url() override {}
};
