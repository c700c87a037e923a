#pragma once

#include <utility>

#include "forum/forum_context.h"
#include "forum/forum_site.h"
#include "window/window_event_handlers.h"

namespace forum {

// The main window's events, answered by the board listing, the title search and the row
// actions on the forum `site`, over the program state these handlers own.
class ForumEventHandlers final : public window::WindowEventHandlers {
 public:
  ForumEventHandlers(Site site, window::WindowServices& window, web::InternetClient& internet)
      : site_(std::move(site)), forum_{site_, state_, window, internet} {}
  ForumEventHandlers(const ForumEventHandlers&) = delete;
  ForumEventHandlers& operator=(const ForumEventHandlers&) = delete;
  // Frees the program state in the order the program built it: the listing page text, then
  // page_regex, then the search page text; the rest of the state, which is small, after them.
  ~ForumEventHandlers() override;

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
  void copy_selected_titles_and_urls() override;

 private:
  const Site site_;
  ProgramState state_;
  ForumContext forum_;
};

}  // namespace forum
