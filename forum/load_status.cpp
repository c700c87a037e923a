/*
 * Writes the status note and progress bar at the start of a load and when it fails.
 * show_load_started resets the bar and shows "正在获取…". show_load_failed resets the bar and prefixes
 * failure_reason with "获取失败：", except for a cancel, which shows only its reason. failure_reason
 * maps each ExchangeOutcome to a GBK text.
 */
#include "forum/load_status.h"

#include "text/code_page.h"
#include "text/text_primitives.h"

namespace forum {

using text::gbk_from_utf8;
using text::join_texts;
using text::number_to_text;
using text::Text;
using web::ExchangeOutcome;
using web::ExchangeStatus;
using window::Control;
using window::Property;
using window::WindowServices;

void show_load_started(WindowServices& window) {
  static const Text loading = gbk_from_utf8("正在获取…");
  window.write_integer(Control::kProgressBar, Property::kPosition, 0);
  window.write_text(Control::kStatusNote, Property::kText, loading);
}

// A cancel is what the user asked for, not a failure.
void show_load_failed(WindowServices& window, const ExchangeStatus& status) {
  static const Text failed = gbk_from_utf8("获取失败：");
  window.write_integer(Control::kProgressBar, Property::kPosition, 0);
  window.write_text(Control::kStatusNote, Property::kText,
                    status.outcome == ExchangeOutcome::kCancelled
                        ? failure_reason(status)
                        : join_texts(failed, failure_reason(status)));
}

Text failure_reason(const ExchangeStatus& status) {
  switch (status.outcome) {
    case ExchangeOutcome::kCompleted:
      // A completed exchange that reaches this point names its HTTP status: a status of 404 reads
      // "论坛返回错误 404".
      return join_texts(gbk_from_utf8("论坛返回错误 "), number_to_text(status.http_status));
    case ExchangeOutcome::kCannotConnect:
      return gbk_from_utf8("无法连接论坛");
    case ExchangeOutcome::kTimedOut:
      return gbk_from_utf8("连接超时");
    case ExchangeOutcome::kBodyTooLarge:
      return gbk_from_utf8("页面过大");
    case ExchangeOutcome::kCancelled:
      return gbk_from_utf8("已取消");
    case ExchangeOutcome::kRedirectToHttp:
      return gbk_from_utf8("论坛要转到不加密的地址，已拒绝");
    case ExchangeOutcome::kBroken:
      break;
  }
  // kBroken, and any value the switch does not list, falls through to "连接中断", so every status
  // yields a reason.
  return gbk_from_utf8("连接中断");
}

}  // namespace forum
