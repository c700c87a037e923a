#pragma once

#include "text/text.h"
#include "web/exchange_status.h"
#include "window/window_services.h"

// The note over the progress bar tells what a load is doing and how it ended.

// A load has begun: the note reads "正在获取…" and the bar stands at 0.
void show_load_started(WindowServices& window);

// The page did not come: the note reads "获取失败：" and why, e.g. "获取失败：连接超时".
void show_load_failed(WindowServices& window, const ExchangeStatus& status);

// Why a page did not come, in a few words (GBK): "无法连接论坛", "论坛返回错误 404"...
Text failure_reason(const ExchangeStatus& status);
