#pragma once

#include "app/window_event_handlers.h"
#include "forum/forum_context.h"

// The main window's events, answered by the board listing, the title search and the row
// actions.
class ForumEventHandlers final : public WindowEventHandlers {
 public:
  explicit ForumEventHandlers(ForumContext forum) : forum_(forum) {}

  void show_board_page_count() override;
  void load_listing_page() override;
  void previous_listing_page() override;
  void next_listing_page() override;
  void listing_page_key_down(int32_t key_code, int32_t modifiers) override;
  void run_title_search() override;
  void next_search_page() override;
  void previous_search_page() override;
  void search_page_key_down(int32_t key_code, int32_t modifiers) override;
  void keyword_key_down(int32_t key_code, int32_t modifiers) override;
  void list_key_down(int32_t key_code, int32_t modifiers) override;
  void show_row_menu() override;
  void open_selected_url() override;
  void copy_selected_url() override;

 private:
  ForumContext forum_;
};
