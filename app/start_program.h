#pragma once

#include <functional>
#include <memory>

#include "app/window_event_handlers.h"
#include "app/window_services.h"
#include "forum/program_state.h"

// Makes the handlers of the main window's events, working on the program state and the window.
using HandlerFactory = std::function<std::unique_ptr<WindowEventHandlers>(ProgramState& state,
                                                                          WindowServices& window)>;

// Runs the program: sets up Qt and the runtime-error box, builds the program state (page_regex
// included), registers release_globals as an exit routine, loads the main window with the
// handlers make_handlers gives (the creation handler runs before the window is shown), runs the
// message loop until the window is closed, then the exit routines. Returns 0, the exit status;
// a runtime error ends the process with status 255 instead.
int start_program(int argc, char** argv, const HandlerFactory& make_handlers);
