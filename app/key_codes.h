#pragma once

#include <QKeyEvent>
#include <cstdint>

namespace app {

// The key code and modifier state the handlers receive for a key press (Windows virtual-key
// numbering: 13 for Enter, 65 to 90 for A to Z, 93 for the Menu key; modifiers 1 Ctrl, 2 Shift,
// 4 Alt). A key
// without a code of its own reports 0.
int32_t key_code_of(const QKeyEvent& event);
int32_t modifier_state_of(const QKeyEvent& event);

}  // namespace app
