#pragma once

#include "text/text.h"
#include "web/exchange_status.h"
#include "window/window_services.h"

namespace forum {

// The note over the progress bar tells what a load is doing and how it ended.

// A load has begun: the note reads "正在获取…" and the bar stands at 0.
void show_load_started(window::WindowServices& window);

// The page did not come: the note reads "获取失败：" and why, e.g. "获取失败：连接超时", or
// "已取消" when the user gave the load up.
void show_load_failed(window::WindowServices& window, const web::ExchangeStatus& status);

// Why a page did not come, in a few words (GBK): "无法连接论坛", "论坛返回错误 404"...
text::Text failure_reason(const web::ExchangeStatus& status);

}  // namespace forum
