#pragma once

#include <QKeyEvent>
#include <cstdint>

namespace app {

// A Qt key press as the handlers receive it: its key code and modifier state as
// window/key_codes.h defines them; 0 for a key without a code of its own.
int32_t key_code_of(const QKeyEvent& event);
int32_t modifier_state_of(const QKeyEvent& event);

}  // namespace app
