#include "forum/list_filling.h"

#include "text/code_page.h"
#include "text/text_primitives.h"

int32_t append_numbered_row(WindowServices& window) {
  const double number = static_cast<double>(window.row_count(Control::超级列表框1)) + 1;
  return window.append_row(Control::超级列表框1, number_to_text(number));
}

void show_fill_progress(WindowServices& window, int32_t done, int32_t total) {
  const auto share = static_cast<int32_t>(static_cast<double>(done) * 100 / total);
  window.write_integer(Control::进度条1, Property::kPosition, share);
}

void finish_fill(WindowServices& window, int32_t total) {
  if (window.read_integer(Control::进度条1, Property::kPosition) != 100) return;
  static const Text done_prefix = gbk_from_utf8("获取完成！     共获取到");
  static const Text done_suffix = gbk_from_utf8("条信息");
  window.write_integer(Control::进度条1, Property::kPosition, 0);
  window.write_text(Control::透明标签1, Property::kText,
                    join_texts(done_prefix, number_to_text(total), done_suffix));
}
