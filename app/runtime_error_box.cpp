#include "app/runtime_error_box.h"

#include <QMessageBox>
#include <cstdlib>

#include "app/qt_text.h"
#include "text/code_page.h"
#include "text/text_primitives.h"

namespace app {

using text::gbk_from_utf8;
using text::join_texts;
using text::number_to_text;
using text::Text;

namespace {

// "运行时出错!", a blank line, "错误代码：" with the number and a blank line (when there is a
// number), then "错误信息：" with the message and a line break.
Text runtime_error_report(int32_t number, const Text& message) {
  static const Text kHeading = gbk_from_utf8("运行时出错!\n\n");
  static const Text kCodeLabel = gbk_from_utf8("错误代码：");
  static const Text kMessageLabel = gbk_from_utf8("错误信息：");
  const Text code = number == 0 ? Text() : join_texts(kCodeLabel, number_to_text(number), "\n\n");
  return join_texts(kHeading, code, kMessageLabel, message, "\n");
}

}  // namespace

void report_runtime_error(int32_t number, const Text& message) {
  QMessageBox box(QMessageBox::Critical, qstring_from_utf8("错误"),
                  qstring_from_text(runtime_error_report(number, message)), QMessageBox::Ok);
  box.setTextFormat(Qt::PlainText);
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
  std::_Exit(255);
}

}  // namespace app
