#pragma once

#include <cstdint>

namespace window {

// The key codes and modifier state the window reports with a key press, and the handlers test
// for. The numbers are the Windows virtual-key codes the handlers were written against; the Qt
// window translates its own keys into them. A key without a code of its own reports 0.
inline constexpr int32_t kBackspaceKeyCode = 8;
inline constexpr int32_t kTabKeyCode = 9;
inline constexpr int32_t kEnterKeyCode = 13;
inline constexpr int32_t kShiftKeyCode = 16;
inline constexpr int32_t kCtrlKeyCode = 17;
inline constexpr int32_t kAltKeyCode = 18;
inline constexpr int32_t kEscapeKeyCode = 27;
inline constexpr int32_t kSpaceKeyCode = 32;
inline constexpr int32_t kPageUpKeyCode = 33;
inline constexpr int32_t kPageDownKeyCode = 34;
inline constexpr int32_t kEndKeyCode = 35;
inline constexpr int32_t kHomeKeyCode = 36;
inline constexpr int32_t kLeftKeyCode = 37;
inline constexpr int32_t kUpKeyCode = 38;
inline constexpr int32_t kRightKeyCode = 39;
inline constexpr int32_t kDownKeyCode = 40;
inline constexpr int32_t kInsertKeyCode = 45;
inline constexpr int32_t kDeleteKeyCode = 46;
// "0" to "9" and "A" to "Z" run on from these, as in ASCII.
inline constexpr int32_t k0KeyCode = 48;
inline constexpr int32_t kAKeyCode = 65;
inline constexpr int32_t kCKeyCode = kAKeyCode + ('C' - 'A');
inline constexpr int32_t kMenuKeyCode = 93;
// F1 to F12 run on from F1.
inline constexpr int32_t kF1KeyCode = 112;
inline constexpr int32_t kF10KeyCode = kF1KeyCode + 9;
inline constexpr int32_t kMinusKeyCode = 189;

// The modifier state is a set of these bits.
inline constexpr int32_t kCtrlModifier = 1;
inline constexpr int32_t kShiftModifier = 2;
inline constexpr int32_t kAltModifier = 4;

}  // namespace window
