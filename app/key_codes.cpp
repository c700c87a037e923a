/*
 * Translates Qt key presses into the key codes and modifier bits the handlers expect, by shared
 * ranges, an F-key offset and a lookup table.
 */
#include "app/key_codes.h"

#include <utility>

namespace app {

namespace {

// Tab and Backtab both map to 9, Return and Enter both to 13.
constexpr std::pair<int, int32_t> kKeyCodes[] = {
    {Qt::Key_Backspace, 8}, {Qt::Key_Tab, 9},     {Qt::Key_Backtab, 9},  {Qt::Key_Return, 13},
    {Qt::Key_Enter, 13},    {Qt::Key_Shift, 16},  {Qt::Key_Control, 17}, {Qt::Key_Alt, 18},
    {Qt::Key_Escape, 27},   {Qt::Key_Space, 32},  {Qt::Key_PageUp, 33},  {Qt::Key_PageDown, 34},
    {Qt::Key_End, 35},      {Qt::Key_Home, 36},   {Qt::Key_Left, 37},    {Qt::Key_Up, 38},
    {Qt::Key_Right, 39},    {Qt::Key_Down, 40},   {Qt::Key_Insert, 45},  {Qt::Key_Delete, 46},
    {Qt::Key_Menu, 93},     {Qt::Key_Minus, 189},
};

}  // namespace

int32_t key_code_of(const QKeyEvent& event) {
  const int key = event.key();
  // Digits and letters share their codes with Qt.
  if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z)) {
    return key;
  }
  // F1 gives 112 and F12 gives 123.
  if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return 112 + (key - Qt::Key_F1);
  for (const auto& [qt_key, code] : kKeyCodes) {
    if (qt_key == key) return code;
  }
  return 0;
}

int32_t modifier_state_of(const QKeyEvent& event) {
  const Qt::KeyboardModifiers modifiers = event.modifiers();
  // Ctrl+Shift gives 3; Ctrl+Alt gives 5.
  return (modifiers & Qt::ControlModifier ? 1 : 0) | (modifiers & Qt::ShiftModifier ? 2 : 0) |
         (modifiers & Qt::AltModifier ? 4 : 0);
}

}  // namespace app
