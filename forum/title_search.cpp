#include "forum/title_search.h"

#include "app/window_event_handlers.h"
#include "forum/form_hash.h"
#include "forum/forum_site.h"
#include "forum/list_filling.h"
#include "forum/page_box.h"
#include "text/byte_buffer.h"
#include "text/text_primitives.h"
#include "text/url_encoding.h"
#include "web/fetch_web_page.h"

namespace {

constexpr int32_t kPostMethod = 1;

}  // namespace

void run_title_search(ForumContext& forum) {
  WindowServices& window = forum.window;
  RegexObject& regex = forum.state.page_regex;
  // Every search leaves "next page" usable; only stepping onto the last page disables it, so
  // going back or searching anew never leaves the user at a dead end.
  window.write_integer(Control::按钮5, Property::kDisabled, 0);
  window.delete_all_rows(Control::超级列表框1);

  const Text keyword = url_encode(window.read_text(Control::编辑框2, Property::kText));
  forum.state.search_page_text =
      bytes_to_text(fetch_web_page(forum.internet, search_form_url(), kPostMethod,
                                   search_form_body(keyword, forum.state.form_hash)));
  take_form_hash(forum.state.search_page_text, forum.state.form_hash);

  // The forum answers the form with the first result page; its pager links name the search
  // it created and, counted, the result pages besides the current one.
  regex.find_matches(search_pager_pattern(), forum.state.search_page_text);
  const int32_t pager_links = regex.match_count();
  window.write_text(Control::标签5, Property::kText,
                    number_to_text(static_cast<double>(pager_links) + 1));
  const Text query_stem = regex.submatch_text(1, 1);
  const Text page_key = regex.submatch_text(1, 2);
  const Text page_number =
      number_to_text(text_to_integer(window.read_text(Control::编辑框3, Property::kText)));

  forum.state.search_page_text = bytes_to_text(
      fetch_web_page(forum.internet, search_result_url(query_stem, page_key, page_number)));
  take_form_hash(forum.state.search_page_text, forum.state.form_hash);
  regex.find_matches(search_row_pattern(), forum.state.search_page_text);
  const int32_t count = regex.match_count();
  for (int32_t i = 1; i <= count; ++i) {
    append_numbered_row(window);
    const int32_t row = i - 1;
    window.set_cell_text(Control::超级列表框1, row, 1,
                         join_texts(regex.submatch_text(i, 4), regex.submatch_text(i, 5),
                                    regex.submatch_text(i, 6)));
    window.set_cell_text(
        Control::超级列表框1, row, 2,
        forum_page_address(join_texts(regex.submatch_text(i, 1), regex.submatch_text(i, 2),
                                      regex.submatch_text(i, 3))));
    window.set_cell_text(Control::超级列表框1, row, 3, regex.submatch_text(i, 7));
    show_fill_progress(window, i, count);
  }
  finish_fill(window, count);
}

void next_search_page(ForumContext& forum) {
  WindowServices& window = forum.window;
  step_page_box(window, Control::编辑框3, +1);
  run_title_search(forum);
  window.write_integer(Control::按钮6, Property::kDisabled, 0);
  if (texts_equal(window.read_text(Control::编辑框3, Property::kText),
                  window.read_text(Control::标签5, Property::kText))) {
    window.write_integer(Control::按钮5, Property::kDisabled, 1);
  }
}

void previous_search_page(ForumContext& forum) {
  step_page_box(forum.window, Control::编辑框3, -1);
  run_title_search(forum);
  disable_previous_on_page_one(forum.window, Control::编辑框3, Control::按钮6);
}

void search_page_key_down(ForumContext& forum, int32_t key_code, int32_t /*modifiers*/) {
  if (key_code == kEnterKeyCode) run_title_search(forum);
}
