#include "forum/list_filling.h"

#include <string>

#include "text/character_references.h"
#include "text/code_page.h"
#include "text/text_primitives.h"

namespace {

constexpr Control kList = Control::超级列表框1;
constexpr int32_t kTitleColumn = 1;
constexpr int32_t kUrlColumn = 2;
constexpr int32_t kAuthorColumn = 3;

int32_t append_numbered_row(WindowServices& window) {
  const double number = static_cast<double>(window.row_count(kList)) + 1;
  return window.append_row(kList, number_to_text(number));
}

void show_fill_progress(WindowServices& window, size_t done, size_t total) {
  const auto share = static_cast<int32_t>(static_cast<double>(done) * 100 / total);
  window.write_integer(Control::进度条1, Property::kPosition, share);
}

void finish_fill(WindowServices& window, size_t total) {
  static const Text done_prefix = gbk_from_utf8("获取完成！     共获取到");
  static const Text done_suffix = gbk_from_utf8("条信息");
  static const Text nothing_found = gbk_from_utf8("没有找到相关内容");
  window.write_integer(Control::进度条1, Property::kPosition, 0);
  window.write_text(
      Control::透明标签1, Property::kText,
      total == 0
          ? nothing_found
          : join_texts(done_prefix, number_to_text(static_cast<int64_t>(total)), done_suffix));
}

std::u16string shown_text(const Text& html) {
  return decode_character_references(decode_to_utf16(html, kGbkCodePage));
}

}  // namespace

int32_t fill_thread_list(WindowServices& window, const std::vector<ThreadRow>& rows) {
  int32_t row = -1;
  for (size_t i = 0; i < rows.size(); ++i) {
    row = append_numbered_row(window);
    const std::u16string title = shown_text(rows[i].title);
    window.set_cell_display_text(kList, row, kTitleColumn, title, title);
    window.set_cell_text(kList, row, kUrlColumn, rows[i].url);
    window.set_cell_display_text(kList, row, kAuthorColumn, shown_text(rows[i].author), {});
    show_fill_progress(window, i + 1, rows.size());
  }
  finish_fill(window, rows.size());
  return row;
}
