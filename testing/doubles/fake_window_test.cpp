/*
 * Checks three behaviours of the fake window that handler tests rely on: queued menu choices are
 * used one per popup but run only when delivered, writing the selected row clears any extra
 * selection, and raise_runtime_error both records its number and throws.
 */
#include "testing/doubles/fake_window.h"

#include <gtest/gtest.h>

#include "testing/doubles/recording_event_handlers.h"

namespace test_support {

using window::Control;
using window::Menu;
using window::MenuItem;
using window::Property;

namespace {

TEST(FakeWindow, QueuedMenuChoicesRunOnlyWhenDelivered) {
  FakeWindow window;
  RecordingEventHandlers handlers;
  window.queue_menu_choice(MenuItem::kCopyUrl);
  window.queue_menu_choice(std::nullopt);
  window.queue_menu_choice(MenuItem::kCopyUrl);
  window.queue_menu_choice(MenuItem::kOpenUrl);

  // The first popup takes kCopyUrl, but nothing runs until the delivery below.
  window.pop_up_menu(Menu::kRowMenu, true);
  EXPECT_TRUE(handlers.calls.empty());
  window.deliver_menu_choices(handlers);
  EXPECT_EQ(handlers.calls, std::vector<std::string>{"copy_selected_url"});

  window.pop_up_menu(Menu::kRowMenu, true);  // closed without a choice
  window.deliver_menu_choices(handlers);
  window.pop_up_menu(Menu::kRowMenu, false);  // its items greyed out: the choice cannot be made
  window.deliver_menu_choices(handlers);
  EXPECT_FALSE(window.last_menu_items_enabled());
  // The fourth popup takes kOpenUrl; the fifth finds the queue empty, so the second delivery after
  // it has nothing to run.
  window.pop_up_menu(Menu::kRowMenu, true);
  window.pop_up_menu(Menu::kRowMenu, true);  // nothing left queued
  window.deliver_menu_choices(handlers);
  window.deliver_menu_choices(handlers);
  EXPECT_EQ(handlers.calls, (std::vector<std::string>{"copy_selected_url", "open_selected_url"}));
  // All five popups are logged, whatever became of their choices.
  EXPECT_EQ(window.popped_up_menus().size(), 5u);
}

// As in the real list, a row written as the selected one is selected alone.
TEST(FakeWindow, WritingTheSelectedRowSelectsItAlone) {
  FakeWindow window;
  for (const char* number : {"1", "2", "3"}) window.append_row(Control::kThreadList, number);
  window.control(Control::kThreadList).also_selected = {0, 2};
  // Row 1 replaces rows 0 and 2, which were selected besides it.
  window.write_integer(Control::kThreadList, Property::kSelectedRow, 1);
  EXPECT_EQ(window.selected_rows(Control::kThreadList), std::vector<int32_t>{1});
  window.control(Control::kThreadList).also_selected = {0, 2};
  // Row 3 lies past the three rows (0 to 2), so the list is left with no selection at all.
  window.write_integer(Control::kThreadList, Property::kSelectedRow, 3);
  EXPECT_TRUE(window.selected_rows(Control::kThreadList).empty());
}

TEST(FakeWindow, RuntimeErrorIsRecordedAndStopsTheHandler) {
  FakeWindow window;
  try {
    window.raise_runtime_error(9);
    // Reached only if the call returns instead of throwing.
    ADD_FAILURE() << "raise_runtime_error returned";
  } catch (const FakeWindow::RuntimeError& error) {
    EXPECT_EQ(error.number, 9);
  }
  EXPECT_EQ(window.runtime_errors(), std::vector<int32_t>{9});
}

}  // namespace

}  // namespace test_support
