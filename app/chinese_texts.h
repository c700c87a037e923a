#pragma once

class QApplication;

namespace app {

// Puts Qt's own texts (standard buttons, the edit boxes' context menu) in Simplified Chinese,
// whatever the user's locale, and gives the application the first CJK font the system has of
// WenQuanYi Micro Hei and Noto Sans CJK SC, so no Chinese character is drawn as a box. Either
// part is left out on a system without its files.
void use_chinese_texts(QApplication& application);

}  // namespace app
