#pragma once

#include <cstdint>

// The numbers by which the program addresses the main window's controls, their properties and
// its popup menu. The controls keep the names the window gives them.
enum class Control : int32_t {
  分组框2 = 369172217,
  编辑框2 = 369172232,
  按钮4 = 369172231,
  按钮5 = 369172230,
  按钮6 = 369172229,
  编辑框3 = 369172228,
  标签4 = 369172227,
  标签5 = 369172226,
  标签6 = 369172225,
  分组框1 = 369172206,
  按钮2 = 369172210,
  按钮3 = 369172211,
  按钮1 = 369172212,
  编辑框1 = 369172213,
  标签1 = 369172214,
  标签2 = 369172215,
  标签3 = 369172216,
  超级列表框1 = 369172140,
  透明标签1 = 369172157,
  进度条1 = 369172151,
};

enum class Property : int32_t {
  kDisabled = 6,      // 1 when the control refuses input, else 0
  kText = 8,          // the text of an edit box, the caption of a label, button or group box
  kPosition = 13,     // the progress bar's position, 0 to 100
  kSelectedRow = 35,  // the list view's selected row counted from 0, -1 when none
};

enum class Menu : int32_t { 操作 = 637607627 };

enum class MenuItem : int32_t {
  跳转到网址 = 637607628,
  复制网址 = 637607629,
};
