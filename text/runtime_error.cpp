/*
 * Gives each runtime error number its GBK message and ends the process on one: the message goes to
 * the reporter last set, if any, then as UTF-8 to standard error, and the process exits with
 * status 255.
 */
#include "text/runtime_error.h"

#include <cstdio>
#include <cstdlib>

#include "text/code_page.h"

namespace text {

namespace {

RuntimeErrorReporter current_reporter = nullptr;

}  // namespace

Text runtime_error_message(int32_t number) {
  switch (number) {
    case kIndexAboveRange:
      return gbk_from_utf8("数组成员引用下标超出定义范围");
    case kIndexBelowOne:
      return gbk_from_utf8("数组成员引用下标必须大于等于1");
    case kStackErrorAfterCall:
      return gbk_from_utf8("调用DLL命令后发现堆栈错误");
    case kChoiceIndexOutOfRange:
      return gbk_from_utf8("“多项选择”命令的索引值参数小于零或超出了所提供参数表范围");
    default:
      return {};
  }
}

void raise_runtime_error(int32_t number) {
  Text message = runtime_error_message(number);
  if (current_reporter != nullptr) current_reporter(number, message);
  std::fprintf(stderr, "runtime error %d: %s\n", static_cast<int>(number),
               utf8_from_gbk(message).c_str());
  // Flushed by hand, because _Exit runs no atexit handlers or destructors and need not flush open
  // streams.
  std::fflush(stderr);
  std::_Exit(255);
}

void set_runtime_error_reporter(RuntimeErrorReporter reporter) { current_reporter = reporter; }

}  // namespace text
