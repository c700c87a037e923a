#include "forum/list_filling.h"

#include <algorithm>
#include <string>

#include "text/character_references.h"
#include "text/code_page.h"
#include "text/text_primitives.h"

namespace forum {

using regex::RegexObject;
using text::decode_character_references;
using text::decode_to_utf16;
using text::gbk_from_utf8;
using text::join_texts;
using text::kGbkCodePage;
using text::number_to_text;
using text::Text;
using window::Control;
using window::Property;
using window::WindowServices;

namespace {

constexpr Control kList = Control::kThreadList;
constexpr int32_t kTitleColumn = 1;
constexpr int32_t kUrlColumn = 2;
constexpr int32_t kAuthorColumn = 3;

int32_t append_numbered_row(WindowServices& window) {
  const double number = static_cast<double>(window.row_count(kList)) + 1;
  return window.append_row(kList, number_to_text(number));
}

void show_fill_progress(WindowServices& window, size_t done, size_t total) {
  const auto share = static_cast<int32_t>(static_cast<double>(done) * 100 / total);
  window.write_integer(Control::kProgressBar, Property::kPosition, share);
}

void finish_fill(WindowServices& window, size_t listed, int32_t found) {
  static const Text done_prefix = gbk_from_utf8("获取完成！     共获取到");
  static const Text done_suffix = gbk_from_utf8("条信息");
  static const Text nothing_found = gbk_from_utf8("没有找到相关内容");
  static const Text cut_prefix = gbk_from_utf8("（本页有");
  static const Text cut_suffix = gbk_from_utf8("条，只列出前面的）");
  Text note = listed == 0 ? nothing_found
                          : join_texts(done_prefix, number_to_text(static_cast<int64_t>(listed)),
                                       done_suffix);
  if (static_cast<size_t>(found) > listed) {
    note = join_texts(note, cut_prefix, number_to_text(found), cut_suffix);
  }
  window.write_integer(Control::kProgressBar, Property::kPosition, 0);
  window.write_text(Control::kStatusNote, Property::kText, note);
}

std::u16string shown_text(const Text& html) {
  return decode_character_references(decode_to_utf16(html, kGbkCodePage));
}

}  // namespace

FoundThreads find_threads(RegexObject& regex, const Text& pattern, const Text& page,
                          ThreadRow (*row_of)(RegexObject& regex, int32_t match)) {
  FoundThreads threads;
  threads.read_whole = regex.find_matches(pattern, page);
  threads.found = regex.match_count();
  threads.rows.reserve(std::min(threads.found, kMostListedRows));
  for (int32_t match = 1; match <= std::min(threads.found, kMostListedRows); ++match) {
    threads.rows.push_back(row_of(regex, match));
  }
  return threads;
}

int32_t fill_thread_list(WindowServices& window, const FoundThreads& threads) {
  const std::vector<ThreadRow>& rows = threads.rows;
  int32_t row = -1;
  for (size_t i = 0; i < rows.size(); ++i) {
    row = append_numbered_row(window);
    const std::u16string title = shown_text(rows[i].title);
    window.set_cell_display_text(kList, row, kTitleColumn, title, title);
    window.set_cell_text(kList, row, kUrlColumn, rows[i].url);
    window.set_cell_display_text(kList, row, kAuthorColumn, shown_text(rows[i].author), {});
    show_fill_progress(window, i + 1, rows.size());
  }
  finish_fill(window, rows.size(), threads.found);
  return row;
}

}  // namespace forum
