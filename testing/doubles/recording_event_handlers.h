/*
 * Stands in for the window's event handlers. Each call becomes one text line in calls, so a test
 * can compare the sequence with a vector of strings. The key handlers append the key code and the
 * modifiers, each after a space; e.g. list_key_down(13, 2) records "list_key_down 13 2". The
 * optional on_call hook runs inside the handler, after the line is appended.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "window/window_event_handlers.h"

namespace test_support {

// Handlers for tests: each call is recorded by its handler's name (with the key code and
// modifier state of a key press), and on_call, when set, runs inside it.
class RecordingEventHandlers final : public window::WindowEventHandlers {
 public:
  // Public, so a test can read it or clear it between steps.
  std::vector<std::string> calls;
  // Left empty unless a test sets it; it then runs once per handler call, with that call's
  // recorded line.
  std::function<void(const std::string& call)> on_call;

  void show_board_page_count() override { record("show_board_page_count"); }
  void load_listing_page() override { record("load_listing_page"); }
  void previous_listing_page() override { record("previous_listing_page"); }
  void next_listing_page() override { record("next_listing_page"); }
  void listing_page_key_down(int32_t key_code, int32_t modifiers) override {
    record("listing_page_key_down " + std::to_string(key_code) + " " + std::to_string(modifiers));
  }
  void run_title_search() override { record("run_title_search"); }
  void next_search_page() override { record("next_search_page"); }
  void previous_search_page() override { record("previous_search_page"); }
  void search_page_key_down(int32_t key_code, int32_t modifiers) override {
    record("search_page_key_down " + std::to_string(key_code) + " " + std::to_string(modifiers));
  }
  void keyword_key_down(int32_t key_code, int32_t modifiers) override {
    record("keyword_key_down " + std::to_string(key_code) + " " + std::to_string(modifiers));
  }
  void list_key_down(int32_t key_code, int32_t modifiers) override {
    record("list_key_down " + std::to_string(key_code) + " " + std::to_string(modifiers));
  }
  void show_row_menu() override { record("show_row_menu"); }
  void open_selected_url() override { record("open_selected_url"); }
  void copy_selected_url() override { record("copy_selected_url"); }
  void copy_selected_titles_and_urls() override { record("copy_selected_titles_and_urls"); }

 private:
  // Appends before calling on_call, so the hook sees calls already ending with the current call,
  // and any call it makes in turn is recorded after it.
  void record(const std::string& call) {
    calls.push_back(call);
    if (on_call) on_call(call);
  }
};

}  // namespace test_support
