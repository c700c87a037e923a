/*
 * Translates a Qt key press into the key code and modifier flags the handlers use. Digits, letters
 * and F1 to F12 are computed as offsets within runs that Qt numbers in a row. The remaining keys
 * are looked up in a table, and any other key gives 0.
 */
#include "app/qt_keys.h"

#include <utility>

#include "window/key_codes.h"

namespace app {

namespace {

// Backtab, which is Qt's Shift+Tab, maps to Tab, so the handlers see Tab together with the Shift
// flag. Return and the keypad's Enter both map to Enter.
constexpr std::pair<int, int32_t> kKeyCodes[] = {
    {Qt::Key_Backspace, window::kBackspaceKeyCode},
    {Qt::Key_Tab, window::kTabKeyCode},
    {Qt::Key_Backtab, window::kTabKeyCode},
    {Qt::Key_Return, window::kEnterKeyCode},
    {Qt::Key_Enter, window::kEnterKeyCode},
    {Qt::Key_Shift, window::kShiftKeyCode},
    {Qt::Key_Control, window::kCtrlKeyCode},
    {Qt::Key_Alt, window::kAltKeyCode},
    {Qt::Key_Escape, window::kEscapeKeyCode},
    {Qt::Key_Space, window::kSpaceKeyCode},
    {Qt::Key_PageUp, window::kPageUpKeyCode},
    {Qt::Key_PageDown, window::kPageDownKeyCode},
    {Qt::Key_End, window::kEndKeyCode},
    {Qt::Key_Home, window::kHomeKeyCode},
    {Qt::Key_Left, window::kLeftKeyCode},
    {Qt::Key_Up, window::kUpKeyCode},
    {Qt::Key_Right, window::kRightKeyCode},
    {Qt::Key_Down, window::kDownKeyCode},
    {Qt::Key_Insert, window::kInsertKeyCode},
    {Qt::Key_Delete, window::kDeleteKeyCode},
    {Qt::Key_Menu, window::kMenuKeyCode},
    {Qt::Key_Minus, window::kMinusKeyCode},
};

}  // namespace

int32_t key_code_of(const QKeyEvent& event) {
  const int key = event.key();
  // For example, Qt::Key_7 gives k0KeyCode + 7. This treats the window's digit codes as running in
  // the same order from k0KeyCode.
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return window::k0KeyCode + (key - Qt::Key_0);
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return window::kAKeyCode + (key - Qt::Key_A);
  if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return window::kF1KeyCode + (key - Qt::Key_F1);
  // A linear search, which is enough for a table of about twenty entries.
  for (const auto& [qt_key, code] : kKeyCodes) {
    if (qt_key == key) return code;
  }
  return 0;
}

// Each Qt modifier becomes its own flag and the flags are OR'd, so Ctrl+Shift gives kCtrlModifier
// | kShiftModifier; any other modifier is dropped.
int32_t modifier_state_of(const QKeyEvent& event) {
  const Qt::KeyboardModifiers modifiers = event.modifiers();
  return (modifiers & Qt::ControlModifier ? window::kCtrlModifier : 0) |
         (modifiers & Qt::ShiftModifier ? window::kShiftModifier : 0) |
         (modifiers & Qt::AltModifier ? window::kAltModifier : 0);
}

}  // namespace app
