#pragma once

#include "app/program_memory.h"
#include "app/program_parts.h"

namespace app {

// Runs the program: sets up Qt and the runtime-error box, loads the main window as memory
// remembers it with the handler parts make_handlers gives (the creation handler runs once the
// window is shown), runs the message loop until the window is closed, keeps the window's state
// in memory, then runs the exit routines: the end of the program's parts, then the writing of
// memory to files. Returns 0, the exit status; a runtime error ends the process with status 255
// instead.
int start_program(int argc, char** argv, ProgramMemory& memory, const MemoryFiles& files,
                  const HandlerFactory& make_handlers);

}  // namespace app
