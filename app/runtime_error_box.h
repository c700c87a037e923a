#pragma once

#include <cstdint>

#include "text/text.h"

namespace app {

// Shows a runtime error in a box captioned "错误" with the error icon, then ends the process at
// once with status 255, so no exit routine runs. Number 0 stands for an error without a code
// of its own, whose box shows the message alone. Needs the application object; installed as
// the runtime-error reporter once it exists.
[[noreturn]] void report_runtime_error(int32_t number, const text::Text& message);

}  // namespace app
