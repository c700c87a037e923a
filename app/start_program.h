#pragma once

#include <functional>
#include <memory>

#include "app/program_memory.h"
#include "window/window_event_handlers.h"
#include "window/window_services.h"

namespace app {

// Makes the handlers of the main window's events, working on the window. The handlers own the
// state they share, so destroying them releases it.
using HandlerFactory =
    std::function<std::unique_ptr<window::WindowEventHandlers>(window::WindowServices& window)>;

// Runs the program: sets up Qt and the runtime-error box, loads the main window as memory
// remembers it with the handlers make_handlers gives (the creation handler runs before the
// window is shown), runs the message loop until the window is closed, then the exit routines,
// the handlers' release among them, and writes the window's state into memory and memory to
// files. Returns 0, the exit status; a runtime error ends the process with status 255 instead.
int start_program(int argc, char** argv, ProgramMemory& memory, const MemoryFiles& files,
                  const HandlerFactory& make_handlers);

}  // namespace app
